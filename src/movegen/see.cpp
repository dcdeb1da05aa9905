#include "movegen/see.h"

#include <algorithm>
#include <bit>

#include "board/attacks.h"

static_assert(see_value[B_KING] == 5000 && see_value[W_KNIGHT] == piece_value[B_BISHOP]);

u64 attackers_after_leaving(Square from, Square to) {
    return (attackers_of(to) & ~bit_mask[from]) | xray_behind(from, to);
}

bool is_hanging(int man, u64 attackers) {
    if (man == ESQ || type_of(man) == KING) return false;
    const int colour = colour_of(man), enemy = colour ^ BLACK;
    const u64 enemies = attackers & piece_bb[enemy];
    if (!enemies) return false;
    if (!(attackers & piece_bb[colour])) return true;
    // Defended: hanging only to a cheaper attacker.
    const u64 pawns = piece_bb[enemy + PAWN];
    const u64 minors = pawns | piece_bb[enemy + KNIGHT] | piece_bb[enemy + BISHOP];
    switch (type_of(man)) {
        case KNIGHT:
        case BISHOP:
            return (enemies & pawns) != 0;
        case ROOK:
            return (enemies & minors) != 0;
        case QUEEN:
            return (enemies & (minors | piece_bb[enemy + ROOK])) != 0;
        default:
            return false;
    }
}

bool is_hanging(Square q) { return is_hanging(board[q], attackers_of(q)); }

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
        // any promotion counts as one to a queen
        gain[1] += see_value[QUEEN] - see_value[PAWN];
        on_square = see_value[QUEEN];
    } else {
        on_square = see_value[move_piece(move)];
    }
    u64 attackers = attackers_after_leaving(from, to);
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
