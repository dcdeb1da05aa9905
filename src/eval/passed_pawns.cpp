/*
 * Scores passed pawns from White's view, joining the cached file sets of a PawnEntry with the live
 * board: which squares are occupied, where the kings stand and who moves. One pass per colour
 * takes the front pawn of each passer file and weighs blockers, king escort and connected
 * neighbours; the outside flags follow. The pawn race comes last and adds to that sum. The entry
 * must describe the pawns now on the board, because the front-pawn look-ups need a pawn on the
 * files it marks.
 */
#include "eval/passed_pawns.h"

#include <bit>

#include "board/invariant.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"

namespace {

// Indexed by rank counted from the pawn's own side; the end entries are 0 because no pawn stands
// there.
constexpr int blocked_passer_penalty[8] = {0, 8, 12, 16, 24, 40, 56, 0};
constexpr int king_escort_bonus[8] = {0, 0, 0, 4, 12, 60, 96, 0};
constexpr int outside_passer_bonus[8] = {120, 96, 64, 48, 32, 24, 16, 12};

constexpr int CONNECTED_PASSERS = 72;

// The file must hold a white pawn: an empty set would give 63 - 64 = -1.
Square most_advanced_white(int f) { return 63 - std::countl_zero(w_pawn() & file_mask(f)); }
Square most_advanced_black(int f) { return std::countr_zero(b_pawn() & file_mask(f)); }

// The bonus grows as pieces leave: 120 at no units, 32 at four, 12 from seven up, where the clamp
// keeps the index inside the table.
int outside_bonus(int units) { return outside_passer_bonus[units < 7 ? units : 7]; }

// The line from a to b is open: they are aligned and nothing of occ stands between.
bool open_line(Square a, Square b, u64 occ) { return (between[a][b] & occ) == 0; }

// The side that queens first wins the race outright when its new queen attacks the
// enemy king at once, or covers the enemy's queening square before it is defended.
bool first_queen_wins(Square queening, Square enemy_queening, Square enemy_king, u64 occ) {
    if (open_line(queening, enemy_king, occ)) return true;
    return open_line(queening, enemy_queening, occ) &&
           !(king_attacks[enemy_king] & bit_mask[enemy_queening]);
}

}  // namespace

bool king_outside_square(Square q) {
    if (board[q] == W_PAWN) {
        // The region depends on who moves next, since a king to move gains a step on the pawn.
        const auto& region = side == WHITE ? w_square_mover : w_square_defender;
        return !(region[q] & bit_mask[b_king_sq]);
    }
    const auto& region = side == BLACK ? b_square_mover : b_square_defender;
    return !(region[q] & bit_mask[w_king_sq]);
}

// A white pawn on e5 has m = 3: 5 plies with White to move, 6 with Black. An uncaught pawn needs
// at least 1 ply, so 0 is free to mean caught.
int race_plies(Square q) {
    invariant((board[q] & TYPE) == PAWN, "(board[b1] & TYPE) == PAWN", "eval2");
    if (!king_outside_square(q)) return 0;
    const bool white = board[q] == W_PAWN;
    int m = white ? 7 - rank_of(q) : rank_of(q);
    const int mover = side == (white ? WHITE : BLACK) ? 1 : 0;
    if (m == 6) m = 5;  // the double step
    return 2 * m - mover;
}

int passed_pawn_term(const PawnEntry& e) {
    const u8 w_passers = e.passer_files & e.w_files;
    const u8 b_passers = e.passer_files & e.b_files;
    const int w_units = piece_units(WHITE), b_units = piece_units(BLACK);
    int l = 0;

    for (int f = 0; f < 8; ++f) {
        if (!(w_passers & (1 << f))) continue;
        const Square q = most_advanced_white(f);
        const int r = rank_of(q);
        if (board[q + 8] != ESQ) l -= blocked_passer_penalty[r];
        // A king on the square ahead has distance 0: it earns no escort bonus and counts as a
        // blocker.
        if (king_distance(w_king_sq, q + 8) == 1) l += king_escort_bonus[r];
        // Connected pair on the sixth rank or beyond.
        if (f > 0 && (w_passers & (1 << (f - 1)))) {
            // Looking only to the left counts each pair once; three passers abreast make two
            // pairs.
            const Square left = most_advanced_white(f - 1);
            if (rank_of(q) >= 5 && rank_of(left) >= 5) {
                l += CONNECTED_PASSERS;
                if (b_units < 2 && (king_outside_square(q) || king_outside_square(left)))
                    l += CONNECTED_PASSERS;
            }
        }
    }

    for (int f = 0; f < 8; ++f) {
        if (!(b_passers & (1 << f))) continue;
        const Square q = most_advanced_black(f);
        const int r = 7 - rank_of(q);
        if (board[q - 8] != ESQ) l += blocked_passer_penalty[r];
        if (king_distance(b_king_sq, q - 8) == 1) l -= king_escort_bonus[r];
        // Black's pair already counts on its fifth rank.
        if (f > 0 && (b_passers & (1 << (f - 1)))) {
            const Square left = most_advanced_black(f - 1);
            if (rank_of(q) <= 3 && rank_of(left) <= 3) {
                l -= CONNECTED_PASSERS;
                if (w_units < 2 && (king_outside_square(q) || king_outside_square(left)))
                    l -= CONNECTED_PASSERS;
            }
        }
    }

    // Passers on both wings earn the full bonus, one wing half; mixed ownership such as 9 (1 + 8)
    // scores nothing.
    switch (e.outside_flags) {
        case 1:
        case 4:
            l += outside_bonus(w_units) >> 1;
            break;
        case 5:
            l += outside_bonus(w_units);
            break;
        case 2:
        case 8:
            l -= outside_bonus(b_units) >> 1;
            break;
        case 10:
            l -= outside_bonus(b_units);
            break;
        default:
            break;
    }

    // Pawn race: the fastest pawn the enemy king cannot catch, when the enemy has no
    // pieces to stop it.
    int g = 99, h = 99;
    Square w_racer = 0, b_racer = 0;
    if (w_passers && b_units == 0) {
        for (int f = 0; f < 8; ++f) {
            if (!(w_passers & (1 << f))) continue;
            const Square q = most_advanced_white(f);
            const int p = race_plies(q);
            if (p != 0 && p < g) g = p, w_racer = q;
        }
    }
    if (b_passers && w_units == 0) {
        for (int f = 0; f < 8; ++f) {
            if (!(b_passers & (1 << f))) continue;
            const Square q = most_advanced_black(f);
            const int p = race_plies(q);
            if (p != 0 && p < h) h = p, b_racer = q;
        }
    }
    if (g == 99 && h == 99) return l;
    // A lead of two plies or more decides at once: g = 5 adds 400. The 99 of a side without a
    // racer also lands here or on the next line.
    if (g < h - 1) return l + 425 - 5 * g;
    if (h < g - 1) return l + 5 * h - 425;

    // Both queen within one ply of each other.
    const u64 occ = occupancy() & ~bit_mask[w_racer] & ~bit_mask[b_racer];
    const Square w_queening = square_at(file_of(w_racer), 7);
    const Square b_queening = square_at(file_of(b_racer), 0);
    // One side is to move, so g and h differ in parity and cannot tie. The winner is scored by the
    // slower count: g = 5, h = 6 adds 395.
    if (g < h) {
        if (first_queen_wins(w_queening, b_queening, b_king_sq, occ)) l += 425 - 5 * h;
    } else if (h < g) {
        if (first_queen_wins(b_queening, w_queening, w_king_sq, occ)) l += 5 * h - 425;
    }
    return l;
}
