/*
 * Scores a few near-bare endings from the calling thread's position. The counts of men are packed
 * into one number, and a switch on it picks a formula that works from king squares and bitboards.
 * Each formula scores for the strong side, so Black's results are negated to give White's view.
 * The pawn recogniser also depends on whose move it is.
 */
#include "eval/endgame.h"

#include <bit>

#include "board/legal.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"

namespace {

// Indexed by king distance; two kings are never closer than 2, so between them it yields at most
// 20.
constexpr int king_proximity[8] = {32, 32, 20, 14, 9, 5, 2, 0};

int proximity(Square a, Square b) { return king_proximity[king_distance(a, b)]; }
// An empty set gives 64, which is no square, so the signature must first have established that the
// man exists.
Square first_square(u64 set) { return std::countr_zero(set); }

// Bishop and knight mate: the defending king is driven to a corner of the bishop's colour.
int bishop_knight_mate(Square king, Square knight, Square bishop, Square lone_king) {
    const int corner =
        is_dark_square(bishop) ? dark_corner_distance(lone_king) : light_corner_distance(lone_king);
    // The wrong corner is no refuge: with a dark bishop, a lone king on a8 costs 24 * 7 = 168, as
    // much as on d4 (32 * 3 + 24 * 3).
    return 400 + 3 * proximity(king, lone_king) + proximity(king, knight) -
           32 * edge_distance(lone_king) - 24 * corner;
}

// Any corner will do here, so the bishops' squares are not needed.
int two_bishops_mate(Square king, Square lone_king) {
    return 400 + 2 * proximity(king, lone_king) - 24 * edge_distance(lone_king) -
           16 * corner_distance(lone_king);
}

// King and pawns against the bare king, seen from the strong side with the board
// mirrored for Black: squares are relative, the queening rank is the eighth.
int pawn_ending(int strong) {
    // XOR with 56 flips the rank and keeps the file: a black pawn on e2 (12) becomes e7 (52).
    const int m = strong == WHITE ? 0 : 56;
    const u64 pawns = piece_bb[strong + PAWN];
    const Square kw = (strong == WHITE ? w_king_sq : b_king_sq) ^ m;
    const Square kb = (strong == WHITE ? b_king_sq : w_king_sq) ^ m;
    const bool strong_to_move = side == strong;
    // Most advanced pawn first.
    u64 rel = 0;
    for (u64 set = pawns; set; set &= set - 1) rel |= bit_mask[std::countr_zero(set) ^ m];
    for (; rel; rel &= ~bit_mask[63 - std::countl_zero(rel)]) {
        const Square q = 63 - std::countl_zero(rel);
        const auto& square = strong_to_move ? w_square_mover : w_square_defender;
        if (!(square[q] & bit_mask[kb])) return 0;  // a race: the passed-pawn term scores it
        if (!(w_square_mover[q] & bit_mask[kw])) continue;
        const int dw = king_distance(kw, q), db = king_distance(kb, q);
        // With the strong side to move its king may be one step further away: for dw = 3, db = 2
        // still holds the pawn, but loses it if the defender moves first.
        if (strong_to_move ? db < dw - 1 : db < dw) continue;  // the pawn falls
        const int win = 375 + 3 * (rank_of(q) + rank_of(kw));
        const int f = file_of(q);
        if (f != 0 && f != 7) {
            if (rank_of(kw) == rank_of(q)) {
                if (strong_to_move && !(king_attacks[kw] & king_attacks[kb])) return win;
                continue;
            }
            if (rank_of(kw) != rank_of(q) + 1) return win;
            // King in front of its pawn: only the opposition can hold.
            const int dr = abs_int(rank_of(kw) - rank_of(kb)),
                      df = abs_int(file_of(kw) - file_of(kb));
            // Pawn e4, kings e5 and e7: dr = 2, df = 0, so the defender holds if White must move,
            // but loses if Black must. With Black to move from e8, dr = 3 is odd and he steps into
            // the opposition.
            if (dr >= 2 && dr <= 3 && df <= 1 && ((dr | df) & 1) == (strong_to_move ? 0 : 1))
                continue;
            return win;
        }
        // Rook pawn: the king must shut the defender out of the corner.
        if (rank_of(kw) == rank_of(q)) continue;
        const Square corner = f == 0 ? 56 : 63;
        if (file_of(kw) == (f == 0 ? 1 : 6) &&
            king_distance(kw, corner) < king_distance(kb, corner))
            return win;
    }
    return 0;
}

}  // namespace

int material_signature() {
    // Unique only while no count exceeds three: four white pawns would read as one black pawn.
    return piece_count[W_PAWN] + 16 * piece_count[W_KNIGHT] + 256 * piece_count[W_BISHOP] +
           4096 * piece_count[W_ROOK] + 65536 * piece_count[W_QUEEN] + 4 * piece_count[B_PAWN] +
           64 * piece_count[B_KNIGHT] + 1024 * piece_count[B_BISHOP] + 16384 * piece_count[B_ROOK] +
           262144 * piece_count[B_QUEEN];
}

int pawn_ending_white() { return pawn_ending(WHITE); }
int pawn_ending_black() { return pawn_ending(BLACK); }

int endgame_knowledge() {
    const Square kw = w_king_sq, kb = b_king_sq;
    switch (material_signature()) {
        case 1:
        case 2:
        case 3:
            return pawn_ending_white();
        case 4:
        case 8:
        case 12:
            return -pawn_ending_black();
        case 4096:
        case 65536:
        // 65536 + 16384: queen against rook.
        case 81920:
            return proximity(kw, kb);
        case 16384:
        case 262144:
        case 266240:
            return -proximity(kw, kb);
        case 272:
            return bishop_knight_mate(kw, first_square(w_knight()), first_square(w_bishop()), kb);
        case 1088:
            return -bishop_knight_mate(kb, first_square(b_knight()), first_square(b_bishop()), kw);
        case 512:
            return two_bishops_mate(kw, kb);
        case 2048:
            return -two_bishops_mate(kb, kw);
        // 16 + 4 + 1: the knight is drawn to the enemy pawn, the king to its own.
        case 21:
            return proximity(first_square(w_knight()), first_square(b_pawn())) +
                   proximity(kw, first_square(w_pawn()));
        case 69:
            return -(proximity(first_square(b_knight()), first_square(w_pawn())) +
                     proximity(kb, first_square(b_pawn())));
        default:
            return 0;
    }
}

int mating_material(int t) {
    const bool white = has_mating_material(WHITE), black = has_mating_material(BLACK);
    if (white && black) return t;
    // The shift comes before the floor: 40 becomes 65, -100 becomes 25.
    if (white) return t + 25 > 25 ? t + 25 : 25;
    if (black) return t - 25 < -25 ? t - 25 : -25;
    return DRAW_SCORE;
}
