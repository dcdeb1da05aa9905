#include "eval/evaluate.h"
#include "eval_fixture.h"

namespace {

class Driver : public EvalTest {};

TEST_F(Driver, GamePhaseFollowsPiecesCastlingAndMen) {
    struct Case {
        const char* fen;
        int phase;
    } cases[] = {
        {START_FEN, 1},
        // queen, two rooks, two minors each (12 units): castling decides
        {"r1bqk1nr/pppppppp/8/8/8/8/PPPPPPPP/R1BQK1NR w KQkq - 0 1", 1},
        {"r1bq1rk1/pppppppp/5n2/8/8/5N2/PPPPPPPP/R1BQ1RK1 w - - 0 1", 2},
        // a third minor each (14 units) keeps it an opening without castling
        {"r1bq1rk1/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1BQ1RK1 w - - 0 1", 1},
        // queens on: 6 units are enough for the middle game
        {"3qk1n1/pppppppp/8/8/8/8/PPPPPPPP/3QK1N1 w - - 0 1", 2},
        {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", 3},
        // queens off: 10 units needed
        {"1rr1k1n1/8/8/8/8/8/8/1RR1K1N1 w - - 0 1", 3},
        {"rrbnkb2/8/8/8/8/8/8/RRBNKB2 w - - 0 1", 2},
        // the late endgame counts men, kings included
        {"4k3/8/8/8/3r4/8/4P3/R3K3 w - - 0 1", 4},
        {"4k3/8/8/8/3r4/8/3PP3/R3K3 w - - 0 1", 3},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 4},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(phase_of(0), c.phase) << c.fen;
        evaluate(-32767, 32767, 0);
        EXPECT_EQ(game_phase, c.phase) << c.fen;
    }
}

TEST_F(Driver, MaterialImbalance) {
    struct Case {
        const char* fen;
        int term;
    } cases[] = {
        {START_FEN, 0},
        // a rook for two minors: the minor side gains
        {"1nbrk3/8/8/8/8/8/8/1NBRK3 w - - 0 1", 0},  // level
        {"3rk3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 64},
        {"1nb1k3/8/8/8/8/8/8/3RK3 w - - 0 1", -64},
        // a rook for one minor: the rook side keeps the edge
        {"2brk3/8/8/8/8/8/8/1NB1K3 w - - 0 1", -32},
        {"1nb1k3/8/8/8/8/8/8/2BRK3 w - - 0 1", 32},
        // a queen for three minors, and for two
        {"3qk3/8/8/8/8/8/8/1NBBK3 w - - 0 1", 64},
        {"3qk3/8/8/8/8/8/8/2BBK3 w - - 0 1", 0},
        // ahead in majors only, in minors only, and in both
        {"4k3/8/8/8/8/8/8/R2RK3 w - - 0 1", 96},
        {"n3k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 96},
        {"n2rk3/8/8/8/8/8/8/RNB1K3 w - - 0 1", 96},
        {"4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", 0},
        // one unit each: no term at all (the rook for a knight would give -32)
        {"3rk3/8/8/8/8/8/8/1N2K3 w - - 0 1", 0},
        // level counts: lone queen against two rooks, bishop pair
        {"r2rk3/8/8/8/8/8/8/3QK3 w - - 0 1", 24},
        {"2b1kb2/8/8/8/8/8/8/1N1BK3 w - - 0 1", -24},
        {"2b1kn2/8/8/8/8/8/8/2BBK3 w - - 0 1", 24},
        {"2b1kb2/8/8/8/8/8/8/2BBK3 w - - 0 1", 0},
        {"rrbnk3/8/8/8/8/8/8/2BBKQ2 w - - 0 1", 48},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(material_imbalance(), c.term) << c.fen;
    }
}

TEST_F(Driver, LazyExitIsStrict) {
    // White a queen up in the endgame, Black to move. A window far above gives the
    // unrefined value v; a bound exactly lazy_margin away still gets the full score.
    load("r3k3/pppppppp/8/8/8/8/PPPPPPPP/R2QK3 b - - 0 1");
    int v = evaluate(32766, 32767, 0);
    int full = evaluate(-32767, 32767, 0);
    EXPECT_NE(full, v);
    EXPECT_EQ(evaluate(v + lazy_margin + 1, v + lazy_margin + 2, 0), v);
    EXPECT_EQ(evaluate(v + lazy_margin, 32767, 0), full);
    EXPECT_EQ(evaluate(-32767, v - lazy_margin - 1, 0), v);
    EXPECT_EQ(evaluate(-32767, v - lazy_margin, 0), full);
}

TEST_F(Driver, InitialPositionScoresAlikeForEitherSide) {
    load(START_FEN);
    int white = evaluate(-32767, 32767, 0);
    load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(evaluate(-32767, 32767, 0), white);
}

}  // namespace
