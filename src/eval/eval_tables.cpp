#include "eval/eval_tables.h"

// Spot checks of the tables against values worked out by hand.
static_assert(danger_curve[4] == 8 && danger_curve[5] == 32 && danger_curve[11] == 176);
static_assert(danger_curve[12] == 296 && danger_curve[31] == 296);
static_assert(attacker_bonus[32] == 0);          // queen alone
static_assert(attacker_bonus[1 + 4 + 32] == 2);  // pawn, piece, queen
static_assert(attacker_bonus[2 + 64] == 1);      // two pawns and the king
static_assert(attacker_bonus[4 * 2 + 1 + 32] == 3);
static_assert(pawn_rank7[8] == 1 && pawn_rank7[16] == 0 && pawn_rank7[48] == 1);
static_assert(king_distance(0, 63) == 7 && edge_distance(27) == 3);
static_assert(corner_distance(27) == 3 && light_corner_distance(7) == 0);
static_assert(dark_corner_distance(7) == 7 && is_dark_square(0) && !is_dark_square(7));
// A pawn on a2 queens in five moves thanks to the double step.
static_assert((w_square_mover[8] & (1ULL << 61)) != 0 && (w_square_mover[8] & (1ULL << 62)) == 0);
static_assert((w_square_defender[8] & (1ULL << 62)) != 0 && (w_square_defender[8] >> 63) == 0);

// Black's regions are White's turned upside down (the pawn endgame relies on it).
constexpr u64 flip_ranks(u64 b) {
    u64 r = 0;
    for (int k = 0; k < 8; ++k) r |= ((b >> (8 * k)) & 0xff) << (8 * (7 - k));
    return r;
}
constexpr bool regions_mirror() {
    for (int s = 0; s < 64; ++s)
        if (b_square_mover[s] != flip_ranks(w_square_mover[s ^ 56]) ||
            b_square_defender[s] != flip_ranks(w_square_defender[s ^ 56]))
            return false;
    return true;
}
static_assert(regions_mirror());
