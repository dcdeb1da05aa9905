/*
 * Scores knights, bishops, rooks and queens one by one, then rates whole-board patterns for
 * trapped pieces and the opening. The single-piece functions return points that are good for the
 * colour passed in; piece_terms adds White's and subtracts Black's. The pattern functions build
 * the same White-minus-Black sign themselves. Piece tables and trap patterns are written once, for
 * White, and reached through relative_square, with 0 as a1 and 63 as h8. The position globals are
 * only read here, so they must already match the position being scored.
 */
#include "eval/pieces.h"

#include <bit>

#include "board/attacks.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_tables.h"
#include "movegen/see.h"

namespace {

constexpr int TRAPPED_BISHOP = 160;
constexpr int TRAPPED_KNIGHT = 120;
constexpr int TRAPPED_ROOK = 32;
constexpr int BISHOP_MOBILITY = 3;
constexpr int ROOK_RANK_MOBILITY = 2;

int count(u64 set) { return std::popcount(set); }
int relative_rank(Square q, int colour) { return colour == WHITE ? rank_of(q) : 7 - rank_of(q); }
u64 pawns_of(int colour) { return piece_bb[colour + PAWN]; }

// Rook or queen on the seventh rank while the enemy king is on the eighth or enemy pawns
// are still at home; more when a second major doubles it along the rank.
int seventh_rank(int colour, Square q) {
    if (relative_rank(q, colour) != 6) return 0;
    const int enemy = colour ^ BLACK;
    const Square enemy_king = enemy == WHITE ? w_king_sq : b_king_sq;
    // With the enemy king off its back rank, the rook or queen still counts if enemy pawns stand
    // on this rank. A white rook on a7 against a king on g8 passes at once, since 7 - 7 = 0.
    if (relative_rank(enemy_king, enemy) != 0 && !(pawns_of(enemy) & rank_mask[rank_of(q)]))
        return 0;
    const u64 majors = piece_bb[colour + ROOK] | piece_bb[colour + QUEEN];
    // The attack set stops at the first man met, so a second major counts only with nothing
    // between: 24 alone, 36 doubled.
    return 24 + ((rank_attacks_from(q) & majors) ? 12 : 0);
}

template <typename F>
int sum_over(u64 set, F f) {
    int s = 0;
    // Clearing the lowest set bit each round visits every square once; an empty set sums to 0.
    for (; set; set &= set - 1) s += f(Square(std::countr_zero(set)));
    return s;
}

}  // namespace

int knight_value(int colour, Square q) {
    const int enemy = colour ^ BLACK;
    const PawnSide& o = side_of(colour);
    const PawnSide& en = side_of(enemy);
    const u64 own_pawns = pawns_of(colour), enemy_pawns = pawns_of(enemy);
    int s = knight_pst[relative_square(q, colour)];

    // Outpost: no enemy pawn can ever attack the square.
    const int outpost = knight_outpost[relative_square(q, colour)];
    if (outpost > 0 && !(o.passed_mask[q] & adjacent_files(file_of(q)) & enemy_pawns)) {
        s += outpost;
        // The squares an enemy pawn on q would attack are exactly those from which an own pawn
        // defends q.
        const u64 defenders = en.attacks[q] & own_pawns;
        if (defenders) {
            s += outpost;
            // An enemy bishop matters only if it runs on the colour of the knight's square.
            const u64 colour_squares = (DARK_SQUARES & bit_mask[q]) ? DARK_SQUARES : ~DARK_SQUARES;
            // The bonuses stack. With an outpost value of 10, the knight gets 10 undefended and 20
            // with a pawn defender. That becomes 40 with two defenders and no enemy pawn in the
            // front span, or else 30 if no enemy knight or matching bishop remains.
            if (count(defenders) == 2 && !(o.front_span[q] & enemy_pawns))
                s += 2 * outpost;
            else if (!piece_bb[enemy + KNIGHT] && !(piece_bb[enemy + BISHOP] & colour_squares))
                s += outpost;  // nothing left that could exchange it
        }
        // On d6 or e6 in front of the pawn it blockades.
        const int rel = relative_square(q, colour);
        if ((rel == 43 || rel == 44) && board[q + o.push] == enemy + PAWN) s += 9;
    }
    return s;
}

int bishop_value(int colour, Square q) {
    // Each diagonal square counted is worth 3 points, so counts of 3 and 4 add 21 to the table
    // value.
    return bishop_pst[relative_square(q, colour)] +
           BISHOP_MOBILITY * (a8h1_count_from(q) + a1h8_count_from(q));
}

int rook_value(int colour, Square q, const PawnEntry& e) {
    const int f = file_of(q);
    const u8 own_files = colour == WHITE ? e.w_files : e.b_files;
    const u8 enemy_files = colour == WHITE ? e.b_files : e.w_files;
    int s = rook_pst[relative_square(q, colour)];
    // Only sideways mobility is counted, and only from phase 2 up; files are rewarded separately
    // below.
    if (game_phase >= 2) s += ROOK_RANK_MOBILITY * rank_count_from(q);

    if (own_files & (1 << f)) {
        // Behind an own passed pawn.
        if ((e.passer_files & (1 << f)) && (side_of(colour).front_span[q] & pawns_of(colour)))
            s += 32;
    } else {
        s += 4;  // half-open
        // An open file gives 4 + 12 = 16 in all, or 4 + 20 = 24 when another own rook is in direct
        // view, along the file or the rank.
        if (!(enemy_files & (1 << f)))
            s += (rook_attacks_from(q) & piece_bb[colour + ROOK]) ? 20 : 12;  // open, doubled
    }
    return s + seventh_rank(colour, q);
}

int queen_value(int colour, Square q) {
    int s = queen_pst[relative_square(q, colour)];
    if (game_phase >= 3)
        s += rank_count_from(q) + file_count_from(q) + a8h1_count_from(q) + a1h8_count_from(q);
    return s + seventh_rank(colour, q);
}

// Both colours share one pawn entry; rook_value picks the right file marks from it by colour.
int piece_terms(const PawnEntry& e) {
    int s = 0;
    s += sum_over(w_knight(), [&](Square q) { return knight_value(WHITE, q); });
    s -= sum_over(b_knight(), [&](Square q) { return knight_value(BLACK, q); });
    s += sum_over(w_bishop(), [](Square q) { return bishop_value(WHITE, q); });
    s -= sum_over(b_bishop(), [](Square q) { return bishop_value(BLACK, q); });
    s += sum_over(w_rook(), [&](Square q) { return rook_value(WHITE, q, e); });
    s -= sum_over(b_rook(), [&](Square q) { return rook_value(BLACK, q, e); });
    s += sum_over(w_queen(), [](Square q) { return queen_value(WHITE, q); });
    s -= sum_over(b_queen(), [](Square q) { return queen_value(BLACK, q); });
    return s;
}

namespace {

// Bishop squares and the pawn squares that shut them in, for White (Black: mirrored).
constexpr Square BISHOP_TRAPS[4][2] = {{48, 41}, {57, 50}, {62, 53}, {55, 46}};

int trapped_bishops(int colour) {
    int n = 0;
    const int enemy_pawn = (colour ^ BLACK) + PAWN;
    for (const auto& t : BISHOP_TRAPS) {
        const Square b = relative_square(t[0], colour), p = relative_square(t[1], colour);
        // The bishop always attacks the pawn next to it, and is_hanging is true for an attacked
        // pawn only when it has no defender. The trap therefore counts only while the pawn is
        // defended, as with a white bishop on a7 and a guarded black pawn on b6.
        if (board[b] == colour + BISHOP && board[p] == enemy_pawn && !is_hanging(p)) ++n;
    }
    return n;
}

// A knight in the enemy corner with no way out: on a7/h7 behind the pawn chain, on a8/h8
// while the one escape square is covered.
int trapped_knights(int colour) {
    const int enemy = colour ^ BLACK;
    const int knight = colour + KNIGHT, pawn = enemy + PAWN;
    auto at = [&](Square s, int code) { return board[relative_square(s, colour)] == code; };
    auto covered = [&](Square s) { return is_attacked(relative_square(s, colour), enemy); };
    int n = 0;
    // The pawn on b7 guards c6, and the pawn on a6 or c6 guards b5.
    if (at(48, knight) && at(49, pawn) && (at(40, pawn) || at(42, pawn))) ++n;
    if (at(55, knight) && at(54, pawn) && (at(45, pawn) || at(47, pawn))) ++n;
    // From a8 a knight can reach only b6 and c7. An enemy pawn on a7 or c7 guards b6, so an attack
    // on c7 closes the other exit.
    if (at(56, knight) && (at(48, pawn) || at(50, pawn)) && covered(50)) ++n;
    if (at(63, knight) && (at(53, pawn) || at(55, pawn)) && covered(53)) ++n;
    return n;
}

// A rook shut in by its own uncastled king on the back rank.
bool trapped_rook(int colour) {
    const Square king = relative_square(colour == WHITE ? w_king_sq : b_king_sq, colour);
    const int rook = colour + ROOK;
    auto at = [&](Square s) { return board[relative_square(s, colour)] == rook; };
    // The rook must be on the corner side of the king: with the king on f1 it may stand on g1 or
    // h1, with the king on g1 only on h1.
    if (king == 5 || king == 6) return (at(6) && 6 > king) || at(7);
    if (king == 1 || king == 2) return at(0) || (at(1) && 1 < king);
    return false;
}

}  // namespace

int trapped_pieces(int phase) {
    // Black's count comes first because a trapped white piece must lower the score: one white
    // bishop gives 160 * (0 - 1) = -160.
    int s = TRAPPED_BISHOP * (trapped_bishops(BLACK) - trapped_bishops(WHITE));
    s += TRAPPED_KNIGHT * (trapped_knights(BLACK) - trapped_knights(WHITE));
    if (phase >= 3) s += TRAPPED_ROOK * (int(trapped_rook(BLACK)) - int(trapped_rook(WHITE)));
    return s;
}

namespace {

// The king stands between its rooks and can no longer castle out of their way.
bool king_between_rooks(int colour, int rights) {
    const u64 rooks = piece_bb[colour + ROOK];
    if (rights || !rooks) return false;
    unsigned files = 0;
    for (u64 set = rooks; set; set &= set - 1) files |= 1u << file_of(std::countr_zero(set));
    // Lowest and highest rook files. Rooks on a and f set bits 0 and 5, so lo is 0 and hi is 31 -
    // 26 = 5, and a king on e (4) lies between. A single rook gives lo == hi and never matches.
    const int lo = std::countr_zero(files), hi = 31 - std::countl_zero(files);
    const int k = file_of(colour == WHITE ? w_king_sq : b_king_sq);
    return lo < k && k < hi;
}

bool centre_pawn_blocked(int colour) {
    auto at = [&](Square s) { return board[relative_square(s, colour)]; };
    auto blocker = [&](Square s) {
        int c = at(s);
        // Emptiness is ruled out before the code is asked for its colour.
        return c != ESQ && colour_of(c) == colour && type_of(c) != PAWN;
    };
    const int pawn = colour + PAWN;
    // Squares 19 and 11 are d3 and d2, 20 and 12 are e3 and e2. Two blocked pawns still count
    // once.
    return (blocker(19) && at(11) == pawn) || (blocker(20) && at(12) == pawn);
}

}  // namespace

int opening_terms(int ply) {
    const int rights = castle_rights[ply];
    int s = 0;
    // Only this colour's rights are passed in; either one left suppresses the penalty.
    if (king_between_rooks(WHITE, rights & (W_CASTLE_K | W_CASTLE_Q))) s -= 32;
    if (king_between_rooks(BLACK, rights & (B_CASTLE_K | B_CASTLE_Q))) s += 32;
    if (centre_pawn_blocked(WHITE)) s -= 12;
    if (centre_pawn_blocked(BLACK)) s += 12;
    if (board[3] == W_QUEEN) s += 16;
    if (board[59] == B_QUEEN) s -= 16;
    return s;
}
