#include <cstring>

#include "board/legal.h"
#include "board/move.h"
#include "support/support.h"

TEST(GameEnd, ResultsOfTheFinalMove) {
    struct Case {
        const char* fen;
        const char* move;
        int result;
        Move flags;
    } cases[] = {
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h8", RESULT_BLACK_MATED, root_mv_check | root_mv_mate},
        {"7K/8/6k1/8/8/8/5q2/8 b - - 0 1", "f2f8", RESULT_WHITE_MATED,
         root_mv_check | root_mv_mate},
        {"k7/8/2K5/8/8/8/8/1Q6 w - - 0 1", "b1b6", RESULT_STALEMATE, root_mv_draw},
        // capturing into a position where no mate is possible ends the game; knight against
        // knight or two knights can still mate (with help), so the game goes on there
        {"k7/8/8/8/8/8/1r6/KN6 w - - 0 1", "a1b2", RESULT_NO_MATERIAL, root_mv_draw},
        {"kn6/8/8/8/8/8/1r6/KN6 w - - 0 1", "a1b2", RESULT_NONE, 0},
        {"k7/8/8/8/8/8/1r6/KNN5 w - - 0 1", "a1b2", RESULT_NONE, 0},
        {"kb6/8/8/8/8/8/1r6/K1B5 w - - 0 1", "a1b2", RESULT_NO_MATERIAL, root_mv_draw},
        {"k1b5/8/8/8/8/8/1r6/K1B5 w - - 0 1", "a1b2", RESULT_NONE, 0},
        {"k7/8/8/8/8/8/1r6/KNB5 w - - 0 1", "a1b2", RESULT_NONE, 0},
        // the hundredth reversible ply; a capture or pawn move resets the count instead
        {"k7/8/8/8/8/8/P7/K6R w - - 99 80", "h1h2", RESULT_FIFTY_MOVES, root_mv_draw},
        {"k7/8/8/8/8/8/P7/K6R w - - 99 80", "a2a3", RESULT_NONE, 0},
    };
    for (const Case& c : cases) {
        set_up(c.fen);
        Move move = root_move(c.move);
        ASSERT_NE(move, 0u) << c.fen << " " << c.move;
        EXPECT_EQ(move & ROOT_FLAGS, c.flags) << c.fen;
        EXPECT_EQ(play_move(move), c.result) << c.fen;
    }
    // check and mate only where the opponent's king is attacked
    set_up("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    Move h7 = root_move("h1h7");
    ASSERT_NE(h7, 0u);
    EXPECT_EQ(h7 & ROOT_FLAGS, 0u);
}

TEST(GameEnd, RepetitionCountsOnlyWithinTheReversibleWindow) {
    set_up("k7/8/8/8/8/8/8/KR6 w - - 0 1");
    // knights' dance of the rook and king: the start position returns every four plies
    EXPECT_EQ(play("b1b2"), RESULT_NONE);
    EXPECT_EQ(play("a8a7"), RESULT_NONE);
    EXPECT_EQ(play("b2b1"), RESULT_NONE);
    EXPECT_EQ(play("a7a8"), RESULT_NONE);  // second occurrence
    EXPECT_EQ(play("b1b2"), RESULT_NONE);
    EXPECT_EQ(play("a8a7"), RESULT_NONE);
    EXPECT_EQ(play("b2b1"), RESULT_NONE);
    Move third = root_move("a7a8");
    ASSERT_NE(third, 0u);
    EXPECT_TRUE(third & root_mv_draw);
    EXPECT_EQ(play_move(third), RESULT_REPETITION);
}

TEST(GameEnd, HistoryDropsTwentyEntriesAt200) {
    set_up("k7/8/8/8/8/8/8/KR6 w - - 0 1");
    // a game record of 199 earlier positions, each with a key of its own
    int moves = 0;
    while (history_top < 199) {
        game_history[history_top + 1] = game_history[history_top];
        game_history[history_top + 1].key ^= u64(++moves) * 0x9e3779b97f4a7c15ULL;
        ++history_top;
    }
    ASSERT_EQ(history_top, 199);
    EXPECT_EQ(play("b1b5"), RESULT_NONE);
    EXPECT_EQ(history_top, 180);
    EXPECT_EQ(game_history[180].key, hash_key);
    EXPECT_EQ(take_back(), 1);
    EXPECT_EQ(history_top, 179);
    EXPECT_EQ(board[sq("b1")], W_ROOK);
}

TEST(GameEnd, TakingBackRestoresTheGamePosition) {
    set_up(START_FEN);
    const u64 start_key = hash_key;
    EXPECT_EQ(take_back(), 0);
    EXPECT_EQ(take_back_two(), 0);
    play("e2e4");
    EXPECT_EQ(take_back_two(), 0);  // one move recorded: nothing is taken back
    EXPECT_EQ(history_top, 1);
    play("d7d5");
    play("e4d5");
    EXPECT_EQ(move_number, 2);
    EXPECT_EQ(take_back_two(), 1);
    EXPECT_EQ(history_top, 1);
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(ep_square[0], 0);  // no black pawn could take on e3
    EXPECT_EQ(move_number, 1);
    EXPECT_EQ(take_back(), 1);
    EXPECT_EQ(hash_key, start_key);
    EXPECT_EQ(root_move_count, 20);
    EXPECT_TRUE(position_is_consistent(0));
}

TEST(GameEnd, MaterialRuleForEachSide) {
    struct Case {
        const char* fen;
        bool white, black;
    } cases[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", false, false},
        {"k7/8/8/8/8/8/8/KNN5 w - - 0 1", false, false},
        {"k7/8/8/8/8/8/8/KB6 w - - 0 1", false, false},
        {"k7/8/8/8/8/8/8/KBN5 w - - 0 1", true, false},
        {"kbb5/8/8/8/8/8/8/K7 w - - 0 1", false, true},
        {"k7/p7/8/8/8/8/8/K7 w - - 0 1", false, true},
        {"k7/8/8/8/8/8/8/KR6 w - - 0 1", true, false},
    };
    for (const Case& c : cases) {
        set_up(c.fen);
        EXPECT_EQ(has_mating_material(WHITE), c.white) << c.fen;
        EXPECT_EQ(has_mating_material(BLACK), c.black) << c.fen;
    }
}
