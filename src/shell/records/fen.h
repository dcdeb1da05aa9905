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

// As set_position, but a position without legal moves (mate or stalemate) is accepted: a
// front end may set one up, and the engine then has no move to play.
int set_game_position(const char* text);

// As set_game_position, for counting move trees: the castling field is read as Chess960
// where the standard reading refuses it or drops a right that Chess960 grants, and the
// variant follows what was read.
int set_counting_position(const char* text);

// The game position as a FEN text: placement, side to move, castling rights, en-passant
// square (only one at which a capture is possible is ever kept), halfmove clock and move
// number. The text lives in a buffer of its own, valid until the next call.
const char* fen_of_position();
