#include "eval/king_safety.h"

#include <bit>

#include "board/attacks.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_tables.h"
#include "shell/loop/loop_state.h"

namespace {

constexpr int shelter_bonus[16] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18};

// Squares from which a castled king earns its pawn shelter (White's side).
constexpr u64 SHELTER_SQUARES = 0xe7e7ULL;  // a1-c1, f1-h1, a2-c2, f2-h2
constexpr u64 KING_SIDE_FILES = 0xe0e0e0e0e0e0e0e0ULL;

inline constexpr auto diagonal_lines = attack_detail::per_square(
    [](Square s) { return ray_ne[s] | ray_nw[s] | ray_se[s] | ray_sw[s]; });
inline constexpr auto straight_lines =
    attack_detail::per_square([](Square s) { return ray_n[s] | ray_s[s] | ray_e[s] | ray_w[s]; });

// The men of one colour that attack sq; the sliding look-ups only when a slider of
// that colour stands on one of sq's lines.
u64 attackers_by(int colour, Square sq) {
    const u64 men = piece_bb[colour];
    u64 a = (colour == WHITE ? b_pawn_attacks[sq] & w_pawn() : w_pawn_attacks[sq] & b_pawn()) |
            (knight_attacks[sq] & piece_bb[colour + KNIGHT]) |
            (king_attacks[sq] & piece_bb[colour + KING]);
    const u64 diagonal = diag_sliders() & men, straight = orth_sliders() & men;
    if (diagonal_lines[sq] & diagonal) a |= bishop_attacks_from(sq) & diagonal;
    if (straight_lines[sq] & straight) a |= rook_attacks_from(sq) & straight;
    return a;
}

}  // namespace

KingAttack king_attack(int colour) {
    const int enemy = colour ^ BLACK;
    const Square k = colour == WHITE ? w_king_sq : b_king_sq;
    const u64 own_men = piece_bb[colour], enemy_men = piece_bb[enemy];
    const int forward = colour == WHITE ? 8 : -8;
    auto in_front = [&](Square s) {
        return colour == WHITE ? rank_of(s) > rank_of(k) : rank_of(s) < rank_of(k);
    };

    int i = king_danger_start[relative_square(k, colour)];
    u64 x = 0;
    for (u64 set = king_attacks[k]; set; set &= set - 1) {
        const Square sq = std::countr_zero(set);
        const u64 attackers = attackers_by(enemy, sq);
        if (attackers) {
            x |= attackers;
            // A square the own men (the king aside) also cover is half as bad.
            i += (attackers_by(colour, sq) & ~bit_mask[k]) ? 1 : 2;
            if (in_front(sq)) {
                if (!(own_men & bit_mask[sq])) ++i;
                // Sliders lined up behind an attacker join the attack.
                for (u64 att = attackers; att; att &= att - 1)
                    x |= xray_behind(Square(std::countr_zero(att)), sq) & enemy_men;
            }
        }
        // The men bearing on the square beyond a square in front of the king.
        const int beyond = sq + forward;
        if (in_front(sq) && beyond >= 0 && beyond < 64) x |= attackers_by(enemy, beyond);
    }
    return {i, x};
}

int king_term(int colour, const PawnEntry& e) {
    const int enemy = colour ^ BLACK;
    const Square k = colour == WHITE ? w_king_sq : b_king_sq;
    const KingAttack attack = king_attack(colour);
    const u64 x = attack.men;
    int j = std::popcount(x & piece_bb[enemy + PAWN]) +
            4 * std::popcount(x & (piece_bb[enemy + KNIGHT] | piece_bb[enemy + BISHOP] |
                                   piece_bb[enemy + ROOK]));
    if (x & piece_bb[enemy + QUEEN]) j |= 32;
    if (x & piece_bb[enemy + KING]) j |= 64;
    int term = -danger_curve[attack.index + attacker_bonus[j & 127]];

    if (SHELTER_SQUARES & bit_mask[relative_square(k, colour)]) {
        const u8 shelter = colour == WHITE ? e.w_shelter : e.b_shelter;
        const int v = (KING_SIDE_FILES & bit_mask[k]) ? shelter & 15 : shelter >> 4;
        term += shelter_bonus[v];
    }
    return term;
}

int king_safety(const PawnEntry& e) {
    int w = king_term(WHITE, e), b = king_term(BLACK, e);
    // The engine's own king: the aggressive style worries less, the conservative more.
    if (computer_side == WHITE)
        w = (w * style) >> 6;
    else
        b = (b * style) >> 6;
    return w - b;
}

int king_endgame_placement() {
    const u64 pawns = w_pawn() | b_pawn();
    const bool queen_side = pawns & FILES_A_TO_D, king_side = pawns & FILES_E_TO_H;
    const auto& t = king_side && !queen_side   ? king_eg_kingside
                    : queen_side && !king_side ? king_eg_queenside
                                               : king_eg_both;
    return t[w_king_sq] - t[b_king_sq];
}
