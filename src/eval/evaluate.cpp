#include "eval/evaluate.h"

#include "board/position.h"
#include "eval/endgame.h"
#include "eval/king_safety.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval/pieces.h"

constinit thread_local int game_phase = 1;
int lazy_margin = 200;

int piece_units(int colour) {
    return piece_count[colour + KNIGHT] + piece_count[colour + BISHOP] +
           piece_count[colour + ROOK] + 2 * piece_count[colour + QUEEN];
}

int phase_of(int ply) {
    int pieces = piece_units(WHITE) + piece_units(BLACK);
    // With castling still possible the kings sit in the centre: fewer pieces keep it
    // an opening.
    if (pieces >= (castle_rights[ply] != 0 ? 12 : 14)) return 1;
    bool queens = piece_count[W_QUEEN] + piece_count[B_QUEEN] != 0;
    if (pieces >= (queens ? 6 : 10)) return 2;
    return men_count <= 5 ? 4 : 3;
}

namespace {

constexpr int sign(int x) { return (x > 0) - (x < 0); }

// A major exchanged for minors: the side with the extra minors gains when it got two of
// them for one major (three for two); one minor for a major leaves the major side ahead.
int exchange_term(int major_deficit, int minor_surplus) {
    if (major_deficit == 1) return minor_surplus >= 2 ? 64 : -32;
    if (major_deficit == 2) return minor_surplus >= 3 ? 64 : 0;
    return 0;
}

}  // namespace

int material_imbalance() {
    if (piece_units(WHITE) <= 1 && piece_units(BLACK) <= 1) return 0;
    int w_majors = piece_count[W_ROOK] + 2 * piece_count[W_QUEEN];
    int b_majors = piece_count[B_ROOK] + 2 * piece_count[B_QUEEN];
    int w_minors = piece_count[W_KNIGHT] + piece_count[W_BISHOP];
    int b_minors = piece_count[B_KNIGHT] + piece_count[B_BISHOP];
    int a = sign(w_majors - b_majors), b = sign(w_minors - b_minors);
    if (a == 0 && b != 0) return 96 * b;
    if (b == 0 && a != 0) return 96 * a;
    if (a == -1 && b == 1) return exchange_term(b_majors - w_majors, w_minors - b_minors);
    if (a == 1 && b == -1) return -exchange_term(w_majors - b_majors, b_minors - w_minors);
    if (a != 0) return 0;  // ahead (or behind) in both
    int s = 0;
    bool w_has_queen = piece_count[W_QUEEN] != 0, b_has_queen = piece_count[B_QUEEN] != 0;
    if (w_has_queen && !b_has_queen) s += 24;
    if (b_has_queen && !w_has_queen) s -= 24;
    if (piece_count[W_BISHOP] == 2 && piece_count[B_BISHOP] < 2) s += 24;
    if (piece_count[B_BISHOP] == 2 && piece_count[W_BISHOP] < 2) s -= 24;
    return s;
}

int evaluate(int alpha, int beta, int ply) {
    int s = material;

    const PawnEntry pawns = probe_pawn_table();
    s += pawns.score;
    if (pawns.passer_files || pawns.outside_flags)
        s += weighted(passed_pawn_term(pawns), PASSED_WEIGHT);

    game_phase = phase_of(ply);
    s += material_imbalance();
    s += trapped_pieces(game_phase);

    if (game_phase <= 2) {
        s += king_safety(pawns);
        if (game_phase == 1) s += opening_terms(ply);
    } else {
        s += king_endgame_placement();
    }

    // Late endgame: the known endings decide, and a side without mating material is
    // never ahead.
    if (game_phase == 4) {
        const int t = mating_material(s + endgame_knowledge());
        return side == WHITE ? t : -t;
    }

    // Lazy exit: far outside the window the piece terms cannot bring it back.
    const int v = side == WHITE ? s : -s;
    if (alpha > v + lazy_margin || beta < v - lazy_margin) return v;

    s += side == WHITE ? TEMPO : -TEMPO;
    s += piece_terms(pawns);
    return side == WHITE ? s : -s;
}
