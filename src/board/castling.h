// Where the kings and rooks that may castle start: the corners and the e-file in standard
// chess, any of the Chess960 arrangements otherwise. Castling always ends with the king
// on the g- or c-file and its rook beside it on the f- or d-file; the four rights keep
// their bits whatever the rooks' files.
#pragma once

#include "board/types.h"

// A castling right's index: 0 White king side, 1 White queen side, 2 Black king side,
// 3 Black queen side (the bit W_CASTLE_K << index).
constexpr int castle_index(int colour, bool king_side) {
    return (colour == BLACK ? 2 : 0) + (king_side ? 0 : 1);
}
constexpr int castle_index_of(Move castling) {
    return castle_index(colour_of(move_piece(castling)), move_kind(castling) == KIND_CASTLE_KING);
}

// Where castling puts the king and the rook, by index.
constexpr Square CASTLE_KING_TO[4] = {6, 2, 62, 58};
constexpr Square CASTLE_ROOK_TO[4] = {5, 3, 61, 59};

// The game is Chess960: castling rights are read for rooks on any file, and castling is
// written as the king taking its own rook (or as O-O and O-O-O where the protocol says).
extern bool chess960;

// The squares of the game being played. Set with the position, read by make_move and
// the generators; only the main thread writes them, between searches.
struct CastlingSquares {
    Square king_from[2];  // White's and Black's king, by colour >> 3
    Square rook_from[4];  // by index
};
extern CastlingSquares castling_squares;

// True when some king or rook of the game does not start where standard chess puts it:
// castling then takes the general way, which also allows the king or the rook to stay
// where it is or to land where the other stood.
extern bool castling_is_general;

// Rights that survive a man leaving its square or being taken on it.
extern int castle_rights_kept[64];
// Per index: the squares that must be empty but for the king and the rook, and the
// squares the king crosses or lands on (none may be attacked).
extern u64 castle_must_be_empty[4];
extern u64 castle_king_path[4];

// Sets the squares and every table that follows from them; rook_from of a right the game
// no longer has is not read.
void set_castling_squares(const CastlingSquares& squares);
// The squares of standard chess.
constexpr CastlingSquares STANDARD_CASTLING = {{4, 60}, {7, 0, 63, 56}};

// The castling move of an index, as the generators emit it.
constexpr Move castling_move(int index, Square king_from) {
    const int colour = index >= 2 ? BLACK : WHITE;
    return make_move_word(king_from, CASTLE_KING_TO[index], 0, colour + KING,
                          (index & 1) ? KIND_CASTLE_QUEEN : KIND_CASTLE_KING);
}
