// Setting up a game position from a FEN text, with full validation. A failed set-up
// leaves the initial position behind and the reason in fen_error.
#pragma once

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Failure text of the last failed set-up, in the current language.
extern char fen_error[128];

// 1 on success; 0 on failure (then the initial position is set up).
int set_position(const char* text);
// The men-count test of the set-up: 1 passes, 0 fails and sets fen_error.
int check_piece_counts();

// As set_position, but a position without legal moves (mate or stalemate) is accepted:
// such a position is a valid start for counting move trees.
int set_counting_position(const char* text);

// The game position as a FEN text: placement, side to move, castling rights, en-passant
// square (only one at which a capture is possible is ever kept), halfmove clock and move
// number. The text lives in a buffer of its own, valid until the next call.
const char* fen_of_position();
