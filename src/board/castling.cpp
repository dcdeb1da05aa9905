/*
 * Turns the starting squares of the kings and rooks into the lookup tables for castling, which a
 * single set_castling_squares call rewrites together so that they agree with castling_squares.
 */
#include "board/castling.h"

#include <algorithm>

#include "board/attacks.h"

bool chess960 = false;
CastlingSquares castling_squares = STANDARD_CASTLING;
bool castling_is_general = false;
int castle_rights_kept[64];
u64 castle_must_be_empty[4];
u64 castle_king_path[4];

namespace {

// The squares from a to b on one rank, both included.
u64 rank_span(Square a, Square b) {
    u64 span = 0;
    for (Square s = std::min(a, b); s <= std::max(a, b); ++s) span |= 1ULL << s;
    return span;
}

}  // namespace

void set_castling_squares(const CastlingSquares& squares) {
    castling_squares = squares;
    castling_is_general = false;
    for (int& kept : castle_rights_kept) kept = 15;
    for (int index = 0; index < 4; ++index) {
        const Square king = squares.king_from[index >> 1];
        const Square rook = squares.rook_from[index];
        if (king != STANDARD_CASTLING.king_from[index >> 1] ||
            rook != STANDARD_CASTLING.rook_from[index])
            castling_is_general = true;
        // Only rook squares lose a bit here; make_move clears a king's two rights itself.
        castle_rights_kept[rook] &= ~(W_CASTLE_K << index);
        const u64 king_and_rook = (1ULL << king) | (1ULL << rook);
        // Standard White queen side: the king spans c1 to e1, the rook a1 to d1, which leaves b1,
        // c1 and d1. The king path below is just c1 and d1, so an attack on b1 does not matter.
        castle_must_be_empty[index] =
            (rank_span(king, CASTLE_KING_TO[index]) | rank_span(rook, CASTLE_ROOK_TO[index])) &
            ~king_and_rook;
        castle_king_path[index] = rank_span(king, CASTLE_KING_TO[index]) & ~(1ULL << king);
    }
}

// The tables hold the standard squares before any set-up.
[[maybe_unused]] static const bool standard_at_start =
    (set_castling_squares(STANDARD_CASTLING), true);
