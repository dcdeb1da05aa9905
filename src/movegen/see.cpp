#include "movegen/see.h"

#include <algorithm>
#include <bit>

#include "board/legal.h"

u64 xray_behind(Square from, Square to) {
    switch (direction[from][to]) {
        case 1:
            return rank_attacks_from(from) & ray_w[from] & orth_sliders;
        case -1:
            return rank_attacks_from(from) & ray_e[from] & orth_sliders;
        case 8:
            return file_attacks_from(from) & ray_s[from] & orth_sliders;
        case -8:
            return file_attacks_from(from) & ray_n[from] & orth_sliders;
        case 9:
            return a1h8_attacks_from(from) & ray_sw[from] & diag_sliders;
        case -9:
            return a1h8_attacks_from(from) & ray_ne[from] & diag_sliders;
        case 7:
            return a8h1_attacks_from(from) & ray_se[from] & diag_sliders;
        case -7:
            return a8h1_attacks_from(from) & ray_nw[from] & diag_sliders;
        default:
            return 0;
    }
}

namespace {

// The least valuable man of `colour` in `set`, lowest square first among equals;
// -1 if there is none.
inline Square least_valuable(u64 set, int colour) {
    static constexpr int order[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    for (int type : order) {
        u64 men = set & piece_bb[colour + type];
        if (men) return std::countr_zero(men);
    }
    return -1;
}

}  // namespace

int see(Move move) {
    // At most 32 men can take part, so 34 entries hold every gain list.
    int gain[34];
    Square from = move_from(move), to = move_to(move);
    gain[1] = see_value[move_captured(move)];
    int on_square;
    if (move_promotion(move)) {
        gain[1] += 800;  // any promotion counts as one to a queen
        on_square = 900;
    } else {
        on_square = see_value[move_piece(move)];
    }
    u64 attackers = (attackers_of(to) & ~bit_mask[from]) | xray_behind(from, to);
    int colour = side ^ 8;
    int k = 1;
    for (;;) {
        Square sq = least_valuable(attackers, colour);
        if (sq < 0) break;
        gain[k + 1] = on_square - gain[k];
        on_square = see_value[board[sq]];
        attackers &= ~bit_mask[sq];
        // The occupancy is that of the position before the move; a slider behind the
        // man that has just captured joins the exchange.
        attackers |= xray_behind(sq, to);
        ++k;
        if (!attackers) break;
        colour ^= 8;
    }
    for (int i = k - 1; i >= 1; --i) gain[i] = -std::max(-gain[i], gain[i + 1]);
    return gain[1];
}
