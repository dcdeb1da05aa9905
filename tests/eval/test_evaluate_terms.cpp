// The driver: totals worked by hand, what the lazy exit and the late endgame leave out,
// and a position and its colour-mirrored twin scoring alike but for the deliberate
// asymmetries.
#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "board/legal.h"
#include "board/move.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval/pieces.h"
#include "eval_fixture.h"

namespace {

constexpr int WIDE = 32767;

// Every term of the current position, White's view, each computed on its own.
struct Terms {
    int material, pawns, passed, phase, imbalance, trapped, king, opening, endgame, pieces;
    int evaluation;  // evaluate with a full window, side to move's view
};

Terms terms_of_position() {
    Terms t{};
    // A stale cached entry could hold the blocked-pawn term of another computer_side.
    if (pawn_key) pawn_table[pawn_key & (PAWN_TABLE_SIZE - 1)] = PawnEntry{};
    t.evaluation = evaluate(-WIDE, WIDE, 0);
    PawnEntry e = compute_pawn_entry();
    t.material = material;
    t.pawns = e.score;
    t.passed =
        (e.passer_files || e.outside_flags) ? weighted(passed_pawn_term(e), PASSED_WEIGHT) : 0;
    t.phase = phase_of(0);
    game_phase = t.phase;
    t.imbalance = material_imbalance();
    t.trapped = trapped_pieces(t.phase);
    t.king = t.phase <= 2 ? king_safety(e) : king_endgame_placement();
    t.opening = t.phase == 1 ? opening_terms(0) : 0;
    t.endgame = t.phase == 4 ? endgame_knowledge() : 0;
    t.pieces = piece_terms(e);
    return t;
}

class EvaluateTerms : public EvalTest {};

// Totals worked out from the rules, term by term.
TEST_F(EvaluateTerms, TotalsWorkedByHand) {
    struct Case {
        const char* fen;
        int score;
    } cases[] = {
        // Bare kings, and a lone knight: neither side can win, the late endgame says 0.
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},
        {"6k1/8/8/8/8/8/8/1n2K3 w - - 0 70", 0},
        // King and rook against king, three men (late endgame): material 500, no pawns,
        // no imbalance with a single piece, king placement e6 8 against e8 -4 is 12, the
        // kings in opposition 20; only White can win: max(532 + 25, 25). No tempo.
        {"4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 557},
        {"4k3/8/4K3/8/8/8/8/R7 b - - 0 1", -557},
        // Every term of the initial position and of a pawn ending with the pawns facing
        // each other is matched by the other colour's: the tempo is all that is left.
        {START_FEN, TEMPO},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", TEMPO},
        {"4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", TEMPO},
        {"4k3/pp6/8/8/8/8/PP6/4K3 b - - 0 1", TEMPO},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(evaluate(-WIDE, WIDE, 0), c.score) << c.fen;
    }
}

TEST_F(EvaluateTerms, LateEndgameReturnsBeforeTheLazyExitAndTheTempo) {
    // The rook ending above is exact whatever the window.
    load("4k3/8/4K3/8/8/8/8/R7 w - - 0 1");
    EXPECT_EQ(evaluate(1000, 1001, 0), 557);
    EXPECT_EQ(evaluate(-1001, -1000, 0), 557);
}

TEST_F(EvaluateTerms, LazyExitLeavesOutTempoAndPieceTerms) {
    // Symmetric: the unrefined value is 0 and the full one the tempo.
    load(START_FEN);
    EXPECT_EQ(evaluate(WIDE - 1, WIDE, 0), 0);
    EXPECT_EQ(evaluate(-WIDE, -WIDE + 1, 0), 0);
    // Black to move, with piece terms of its own: the full score differs from the lazy
    // one by exactly the tempo and those terms (White's view, negated).
    load("r3k2r/ppp2ppp/2n5/3q4/8/2N5/PPP2PPP/R3K2R b KQkq - 0 1");
    const int full = evaluate(-WIDE, WIDE, 0), lazy = evaluate(WIDE - 1, WIDE, 0);
    game_phase = phase_of(0);
    const int pieces = piece_terms(compute_pawn_entry());
    ASSERT_NE(pieces, 0);
    EXPECT_EQ(full, lazy - (-TEMPO + pieces));
}

// --- colour mirror -------------------------------------------------------------------------

// Passed files that hold more than one pawn: doubled passers, or a passer and an enemy
// pawn on one file. The rear pawn of a doubled white pair sees the front pawn's mark, a
// black one does not, and Black's pawns see White's marks (White's never see Black's).
bool pawn_marks_asymmetric(const PawnEntry& e) {
    for (int f = 0; f < 8; ++f)
        if ((e.passer_files >> f & 1) && std::popcount((w_pawn() | b_pawn()) & (FILE_A << f)) > 1)
            return true;
    return false;
}

// Connected passers count from White's sixth rank but from Black's fifth: a white pair
// whose rear pawn is on the fifth, or a black pair with one on its fourth, scores in
// one colour only. The outside flag goes to White when both colours stand on the outer
// file; the close race scores the second side's count for either winner.
bool passed_term_asymmetric(const PawnEntry& e) {
    const u8 w = e.passer_files & e.w_files, b = e.passer_files & e.b_files;
    for (int f = 1; f < 8; ++f) {
        if ((w >> f & 1) && (w >> (f - 1) & 1)) {
            const int r1 = rank_of(63 - std::countl_zero(w_pawn() & (FILE_A << f)));
            const int r2 = rank_of(63 - std::countl_zero(w_pawn() & (FILE_A << (f - 1))));
            if ((r1 < r2 ? r1 : r2) == 4) return true;
        }
        if ((b >> f & 1) && (b >> (f - 1) & 1)) {
            const int r1 = rank_of(std::countr_zero(b_pawn() & (FILE_A << f)));
            const int r2 = rank_of(std::countr_zero(b_pawn() & (FILE_A << (f - 1))));
            if ((r1 > r2 ? r1 : r2) == 3) return true;
        }
    }
    if ((e.passer_files | e.candidate_files) & e.w_files & e.b_files) return true;
    return w && b && piece_units(WHITE) == 0 && piece_units(BLACK) == 0;
}

TEST_F(EvaluateTerms, ColourMirrorChangesOnlyTheDeliberateAsymmetries) {
    std::mt19937 rng(7);
#ifdef QUIRN_SANITIZE
    const int games = 12;
#else
    const int games = 60;
#endif
    // Random games from the initial position and from a few sparse positions, so that
    // every game phase is met; every third ply is compared with its mirror.
    const char* seeds[] = {
        START_FEN,
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 9",
        "2r3k1/pp3ppp/4p3/3p4/3P4/4P3/PP3PPP/2R3K1 w - - 0 25",
        "8/pp3kpp/4p3/3p4/3P4/4P3/PP3KPP/8 w - - 0 30",
        "8/5k2/8/2p5/8/4B3/1P3K2/3N4 w - - 0 40",
        "4k3/8/8/3p4/8/8/2P5/4K2R w - - 0 50",
    };
    std::mt19937 play(12345);
    int positions = 0, pawn_asymmetries = 0, passed_asymmetries = 0, phase4 = 0;
    for (int g = 0; g < games; ++g) {
        load(seeds[g % 6]);
        for (int ply = 0; ply < 120 && root_move_count > 0; ++ply) {
            if (play_move(root_moves[play() % root_move_count].move) != RESULT_NONE) break;
            if (ply % 3 != 2) continue;
            ++positions;
            const std::string fen = fen_of_position();
            const int own = rng() % 2 ? WHITE : BLACK;
            const int styles[] = {32, 64, 96};
            style = styles[rng() % 3];

            computer_side = own;
            Terms a = terms_of_position();
            PawnEntry ea = compute_pawn_entry();
            const bool pawn_ok = pawn_marks_asymmetric(ea);
            const bool passed_ok = pawn_ok || passed_term_asymmetric(ea);

            mirror_position();
            ASSERT_TRUE(position_is_consistent()) << fen;
            computer_side = own ^ BLACK;
            Terms b = terms_of_position();
            mirror_position();
            ASSERT_EQ(fen_of_position(), fen);

            EXPECT_EQ(a.phase, b.phase) << fen;
            phase4 += a.phase == 4;
            EXPECT_EQ(a.material, -b.material) << fen;
            EXPECT_EQ(a.imbalance, -b.imbalance) << fen;
            EXPECT_EQ(a.trapped, -b.trapped) << fen;
            EXPECT_EQ(a.king, -b.king) << fen;
            EXPECT_EQ(a.opening, -b.opening) << fen;
            EXPECT_EQ(a.endgame, -b.endgame) << fen;
            EXPECT_EQ(a.pieces, -b.pieces) << fen;
            if (a.pawns != -b.pawns) {
                ++pawn_asymmetries;
                EXPECT_TRUE(pawn_ok) << "pawn structure " << fen;
            }
            if (a.passed != -b.passed) {
                ++passed_asymmetries;
                EXPECT_TRUE(passed_ok) << "passed pawns " << fen;
            }
            if (a.pawns == -b.pawns && a.passed == -b.passed) {
                EXPECT_EQ(a.evaluation, b.evaluation) << fen;
            }
        }
    }
    EXPECT_GT(positions, games * 20);
    EXPECT_GT(phase4, games * 3);
    std::printf("mirror: %d positions, %d late endgames, %d pawn and %d passed-pawn asymmetries\n",
                positions, phase4, pawn_asymmetries, passed_asymmetries);
}

}  // namespace
