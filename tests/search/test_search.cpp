// The node search: draws recognised after a move, mates, stalemate, the ply limit,
// and nodes whose every move is pruned.
#include <gtest/gtest.h>

#include <vector>

#include "search/history.h"
#include "search/quiesce.h"
#include "search_fixture.h"

// A repetition after the last move of a search path: game moves played from the initial
// position, then moves made along the path. One earlier occurrence draws below the first
// ply, the root needs two; positions before a pawn move never count.
TEST_F(SearchTest, RepetitionOnThePathAndInTheGameRecord) {
    const struct {
        const char* what;
        std::vector<const char*> game, path;
        bool once, twice;
    } cases[] = {
        {"four plies down the path", {}, {"g1f3", "g8f6", "f3g1", "f6g8"}, true, false},
        {"three plies down the path", {}, {"g1f3", "g8f6", "f3g1"}, false, false},
        {"once in the record", {"g1f3", "g8f6", "f3g1", "f6g8"}, {"g1f3"}, true, false},
        {"twice in the record",
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
         {"g1f3"},
         true,
         true},
        {"the path back into the record", {"g1f3", "g8f6"}, {"f3g1", "f6g8", "g1f3"}, true, false},
        {"before the pawn moves",
         {"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "e7e6"},
         {"g1f3"},
         false,
         false},
    };
    for (const auto& c : cases) {
        load(START_FEN);
        for (const char* m : c.game) play(m);
        prepare_root();
        int ply = 0;
        for (const char* m : c.path) path_move(m, ply++);
        const int last = ply - 1;
        EXPECT_EQ(is_draw_after_move(last, 1), c.once) << c.what;
        EXPECT_EQ(is_draw_after_move(last, 2), c.twice) << c.what;
        while (ply-- > 0) unmake_move(search_stack[ply].current, ply);
    }
}

TEST_F(SearchTest, FiftyMoveRuleExceptForMate) {
    load("7k/8/6K1/8/8/8/8/R7 w - - 99 80");
    prepare_root();
    path_move("a1a8", 0);  // mates on the hundredth ply: no draw
    EXPECT_FALSE(is_draw_after_move(0, 2));
    unmake_move(search_stack[0].current, 0);
    path_move("a1a2", 0);
    EXPECT_TRUE(is_draw_after_move(0, 2));
    unmake_move(search_stack[0].current, 0);
    // The search scores the mate as a mate and everything else as a draw.
    load("7k/8/6K1/8/8/8/8/R7 w - - 99 80");
    EXPECT_EQ(search_to_depth(4) & ~ROOT_FLAGS, legal_move("a1a8"));
    EXPECT_EQ(best_score, 30999);
    load("7k/8/5K2/8/8/8/8/R7 w - - 99 80");  // no mate in one: every move draws
    search_to_depth(4);
    EXPECT_EQ(best_score, 0);
}

TEST_F(SearchTest, InsufficientMaterial) {
    const struct {
        const char* fen;
        bool draw;
    } cases[] = {
        {"nn6/8/8/3k4/8/8/8/1B2K3 w - -", true},     // bishop against two knights
        {"nn6/8/8/3k4/8/8/8/4K3 w - -", true},       // two knights
        {"8/8/8/3k4/8/8/8/1BN1K3 w - -", false},     // bishop and knight mate
        {"8/8/8/3k4/8/8/8/1B1BK3 w - -", false},     // two bishops
        {"8/8/8/3k4/8/8/7p/4K3 w - -", false},       // a pawn
        {"n7/8/8/3k1n2/8/8/8/NNN1K3 w - -", false},  // seven men: not tested
    };
    for (const auto& c : cases) {
        load(c.fen);
        prepare_root();
        path_move("e1e2", 0);
        EXPECT_EQ(is_draw_after_move(0, 2), c.draw) << c.fen;
        unmake_move(search_stack[0].current, 0);
    }
}

TEST_F(SearchTest, MateAndStalemateNodes) {
    // White mates with Ra8 from the node at ply 1: 30999 - 1, stored as exact.
    load("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    enter_ply1();
    EXPECT_EQ(search(-INFINITE_SCORE, INFINITE_SCORE, 1, 24, 1), 30998);
    TTHit hit;
    ASSERT_TRUE(tt_probe(1, &hit));
    EXPECT_EQ(hit.bound, BOUND_EXACT);
    EXPECT_EQ(hit.score, 30998);
    EXPECT_EQ(hit.move, legal_move("a1a8", 1));
    EXPECT_EQ(pv_length[1], 2);
    EXPECT_EQ(pv[1][1], legal_move("a1a8", 1));
    // Stalemate scores 0.
    load("7k/8/4Q1K1/8/8/8/8/8 w - -");
    prepare_root();
    path_move("e6f7", 0);
    search_stack[1].in_check = 0;
    search_stack[1].ext_flags = 0;
    EXPECT_EQ(search(-INFINITE_SCORE, INFINITE_SCORE, 1, 24, 1), 0);
    unmake_move(search_stack[0].current, 0);
}

TEST_F(SearchTest, PlyLimitStopsTheWholeSearch) {
    load(START_FEN);
    enter_ply1();
    EXPECT_EQ(search(-100, 100, MAX_PLY, 24, 1), 0);
    EXPECT_EQ(time_up, 1);
    time_up = 0;
    EXPECT_EQ(quiesce(-100, 100, MAX_PLY, 0), 0);
    EXPECT_EQ(time_up, 1);
    time_up = 0;
    EXPECT_EQ(quiesce_plain(-100, 100, MAX_PLY), 0);
    EXPECT_EQ(time_up, 1);
    time_up = 0;
}

TEST_F(SearchTest, NodeWithEveryMovePrunedReturnsAlpha) {
    // White is far behind alpha with two pieces a side and no check to give.
    load("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - -");
    enter_ply1();
    int alpha = 2000;
    EXPECT_EQ(search(alpha, alpha + 1, 1, 12, 1), alpha);
    EXPECT_EQ(nodes, 1u);  // no move was searched
    TTHit hit;
    ASSERT_TRUE(tt_probe(1, &hit));
    EXPECT_EQ(hit.bound, BOUND_UPPER);
    EXPECT_EQ(hit.score, alpha);
}
