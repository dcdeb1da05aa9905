// Quiescence search: stand pat, the capture filter, positions in check, mates by a
// capture, and the quiet checks searched while the check depth lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "eval/evaluate.h"
#include "search/quiesce.h"
#include "search_fixture.h"

namespace {

class QuiesceTest : public SearchTest {
   protected:
    static int run(int alpha, int beta, int check_depth = 0) {
        enter_ply1();
        return quiesce(alpha, beta, 1, check_depth);
    }
};

}  // namespace

TEST_F(QuiesceTest, CaptureFilter) {
    // The only capture, Qxd5, loses the queen: it is never tried.
    load("4k3/8/4p3/3p4/8/8/8/3QK3 w - -");
    enter_ply1();
    int e = evaluate(-INFINITE_SCORE, INFINITE_SCORE, 1);
    EXPECT_EQ(run(-INFINITE_SCORE, INFINITE_SCORE), e);
    EXPECT_EQ(nodes, 1u);
    // A pawn taking a queen is tried.
    load("4k3/8/8/3q4/4P3/8/8/4K3 w - -");
    int s = run(-INFINITE_SCORE, INFINITE_SCORE);
    EXPECT_EQ(nodes, 2u);
    EXPECT_GT(s, 0);
    // A promotion by a push looks like a loss by the piece values; the exchange value
    // counts the promotion and keeps it.
    load("4k3/P7/8/8/8/8/8/4K3 w - -");
    s = run(-INFINITE_SCORE, INFINITE_SCORE);
    EXPECT_EQ(nodes, 2u);
    EXPECT_GT(s, 700);
    // With alpha far above the evaluation no capture can reach it: none is made.
    load("4k3/8/8/3q4/4P3/8/8/4K3 w - -");
    enter_ply1();
    e = evaluate(-INFINITE_SCORE, INFINITE_SCORE, 1);
    int alpha = e + 200 + 1800;
    EXPECT_EQ(run(alpha, alpha + 1), alpha);
    EXPECT_EQ(nodes, 1u);
    // Stand pat above beta returns at once.
    EXPECT_EQ(run(e - 100, e - 50), e);
    EXPECT_EQ(nodes, 1u);
}

TEST_F(QuiesceTest, InCheckOnlyCapturingEvasions) {
    // The rook checks from a1: only king moves parry it, so the node stands pat.
    load("4k3/8/8/8/8/8/8/r3K3 w - -");
    enter_ply1();
    int e = evaluate(-INFINITE_SCORE, INFINITE_SCORE, 1);
    EXPECT_EQ(run(-INFINITE_SCORE, INFINITE_SCORE), e);
    EXPECT_EQ(nodes, 1u);
    EXPECT_EQ(run(e + 50, e + 60), e + 50);
    // Here the king can take the checking rook, and does.
    load("4k3/8/8/8/8/8/8/3rK3 w - -");
    int s = run(-INFINITE_SCORE, INFINITE_SCORE);
    EXPECT_EQ(nodes, 2u);
    EXPECT_GT(s, -100);
}

TEST_F(QuiesceTest, MateByACapture) {
    load("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
    EXPECT_EQ(run(-INFINITE_SCORE, INFINITE_SCORE), MATE_SCORE - 1);
    EXPECT_EQ(pv_length[1], 2);
    EXPECT_EQ(pv[1][1], legal_move("h5f7", 1));
}

TEST_F(QuiesceTest, QuietChecksWhileTheCheckDepthLasts) {
    load("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    enter_ply1();
    int e = evaluate(-INFINITE_SCORE, INFINITE_SCORE, 1);
    EXPECT_EQ(run(-INFINITE_SCORE, INFINITE_SCORE, 0), e);               // no captures, no checks
    EXPECT_EQ(run(-INFINITE_SCORE, INFINITE_SCORE, 1), MATE_SCORE - 1);  // Ra8 mates
}

TEST_F(QuiesceTest, QuietCheckGeneration) {
    auto checks = [](const char* fen) {
        set_position(fen);
        std::vector<Move> out;
        MoveSlot list[MAX_MOVES];
        MoveSlot* end = gen_quiet_checks(list);
        for (MoveSlot* p = list; p < end; ++p) out.push_back(p->move);
        return out;
    };
    // Knight checks onto squares an enemy pawn attacks are dropped, defended or not.
    EXPECT_TRUE(checks("4k3/4p3/8/4P3/4N3/8/8/K7 w - -").empty());
    // A rook check onto a defended square that only the queen attacks stays; so does
    // one onto a free square.
    std::vector<Move> rook = checks("4k3/8/6N1/8/8/8/1q6/K6R w - -");
    Move rh8 = make_move_word(sq("h1"), sq("h8"), 0, W_ROOK) | root_mv_check;
    Move re1 = make_move_word(sq("h1"), sq("e1"), 0, W_ROOK) | root_mv_check;
    EXPECT_NE(std::find(rook.begin(), rook.end(), rh8), rook.end());
    EXPECT_NE(std::find(rook.begin(), rook.end(), re1), rook.end());
    // An undefended one the queen attacks goes.
    std::vector<Move> bare = checks("4k3/8/8/8/8/8/1q6/K6R w - -");
    EXPECT_EQ(std::find(bare.begin(), bare.end(), rh8), bare.end());
    // Every move of the bishop in front of the rook discovers check, each generated once.
    std::vector<Move> discovered = checks("4k3/8/8/8/4B3/8/8/K3R3 w - -");
    EXPECT_EQ(discovered.size(), 13u);
    for (Move m : discovered) {
        EXPECT_EQ(move_piece(m), W_BISHOP);
        EXPECT_EQ(m & (root_mv_check | root_mv_mate), root_mv_check | root_mv_mate);
    }
    // A pawn in front of a bishop discovers check with its single push only.
    std::vector<Move> pawn = checks("8/8/8/7k/8/5P2/8/3B3K w - -");
    ASSERT_EQ(pawn.size(), 1u);
    EXPECT_EQ(pawn[0] & ~ROOT_FLAGS, make_move_word(sq("f3"), sq("f4"), 0, W_PAWN));
}
