// Constant tables of the evaluation that follow from a rule: the king-danger curve, the
// attacker-pattern bonus, the rule-of-the-square regions, the per-colour pawn
// descriptors and a few square masks. All are computed at compile time.
#pragma once

#include <array>

#include "board/attacks.h"

// --- geometry ----------------------------------------------------------------------------

constexpr int abs_int(int x) { return x < 0 ? -x : x; }
// King distance: the number of king steps from a to b on an empty board.
constexpr int king_distance(Square a, Square b) {
    int df = abs_int(file_of(a) - file_of(b)), dr = abs_int(rank_of(a) - rank_of(b));
    return df > dr ? df : dr;
}
// Distance to the nearest edge of the board.
constexpr int edge_distance(Square s) {
    int f = file_of(s), r = rank_of(s);
    int a = f < 7 - f ? f : 7 - f, b = r < 7 - r ? r : 7 - r;
    return a < b ? a : b;
}
constexpr int min_int(int a, int b) { return a < b ? a : b; }
constexpr int corner_distance(Square s) {
    return min_int(min_int(king_distance(s, 0), king_distance(s, 7)),
                   min_int(king_distance(s, 56), king_distance(s, 63)));
}
constexpr int dark_corner_distance(Square s) {
    return min_int(king_distance(s, 0), king_distance(s, 63));
}
constexpr int light_corner_distance(Square s) {
    return min_int(king_distance(s, 56), king_distance(s, 7));
}
// a1 is a dark square.
constexpr bool is_dark_square(Square s) { return ((file_of(s) + rank_of(s)) & 1) == 0; }

constexpr u64 file_mask(int f) { return FILE_A << f; }
// The files beside file f.
constexpr u64 adjacent_files(int f) {
    return (f > 0 ? file_mask(f - 1) : 0) | (f < 7 ? file_mask(f + 1) : 0);
}
constexpr u64 FILES_A_TO_D = 0x0f0f0f0f0f0f0f0fULL;
constexpr u64 FILES_E_TO_H = ~FILES_A_TO_D;

// 1 on ranks 1, 2, 7 and 8: walking a pawn forward, such a square is the mover's
// seventh or eighth rank.
inline constexpr std::array<int, 64> pawn_rank7 = [] {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = (rank_of(s) <= 1 || rank_of(s) >= 6) ? 1 : 0;
    return t;
}();

// --- pawn descriptors ----------------------------------------------------------------------

// What differs between the colours when walking pawns forward.
struct PawnSide {
    int push;                // one step forward
    const u64* attacks;      // squares a pawn of this colour attacks
    const u64* front_span;   // squares ahead on the pawn's file
    const u64* passed_mask;  // squares ahead on its own and the adjacent files
};

inline constexpr PawnSide pawn_side[2] = {
    {8, w_pawn_attacks.data(), ray_n.data(), w_passed_mask.data()},
    {-8, b_pawn_attacks.data(), ray_s.data(), b_passed_mask.data()},
};
// Descriptor of a colour (WHITE or BLACK).
constexpr const PawnSide& side_of(int colour) { return pawn_side[colour >> 3]; }

// --- rule of the square -----------------------------------------------------------------

namespace eval_tables_detail {

// Kings within reach of the queening square of a pawn on s; extra widens the square
// by one step when the defender is to move. m is the pawn's distance to promotion,
// counting the double step from its home rank as one.
constexpr std::array<u64, 64> square_region(int colour, int extra) {
    std::array<u64, 64> t{};
    for (int s = 0; s < 64; ++s) {
        int r = rank_of(s);
        if (r == 0 || r == 7) continue;
        int m = colour == WHITE ? (r == 1 ? 5 : 7 - r) : (r == 6 ? 5 : r);
        Square queening = square_at(file_of(s), colour == WHITE ? 7 : 0);
        for (int k = 0; k < 64; ++k)
            if (king_distance(k, queening) <= m + extra) t[s] |= 1ULL << k;
    }
    return t;
}

}  // namespace eval_tables_detail

// White pawn, White to move / Black to move; black pawn, Black to move / White to move.
inline constexpr auto w_square_mover = eval_tables_detail::square_region(WHITE, 0);
inline constexpr auto w_square_defender = eval_tables_detail::square_region(WHITE, 1);
inline constexpr auto b_square_mover = eval_tables_detail::square_region(BLACK, 0);
inline constexpr auto b_square_defender = eval_tables_detail::square_region(BLACK, 1);

// --- king danger --------------------------------------------------------------------------

// Penalty by danger index: gentle for the first few points, steep after that, then
// flat once the king is lost anyway.
inline constexpr std::array<int, 32> danger_curve = [] {
    constexpr int A = 2, K = 4, S = 24, C = 12;
    std::array<int, 32> t{};
    for (int i = 0; i < 32; ++i)
        t[i] = i <= K ? A * i : i < C ? A * K + S * (i - K) : A * K + S * C;
    return t;
}();

// Extra danger from the kinds of attacker bearing on the king. The pattern j holds the
// number of enemy pawns in bits 0-1 (pawns + 4 x pieces, so a fourth pawn carries into
// the piece count), knights, bishops and rooks in bits 2-4, a queen in bit 5 and the
// king in bit 6. A queen alone adds nothing: it needs helpers.
inline constexpr std::array<int, 128> attacker_bonus = [] {
    std::array<int, 128> t{};
    for (int j = 0; j < 128; ++j) {
        int light = (j & 3) + ((j >> 6) & 1), n = (j >> 2) & 7, q = (j >> 5) & 1;
        if (n == 0)
            t[j] = light == 0 ? 0 : (light >= 2) + q;
        else
            t[j] = (light >= 1) + (n >= 2) + q;
    }
    return t;
}();
