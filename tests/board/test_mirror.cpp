// The colour mirror of the game position: the board upside down, the colours and every
// colour-bound field exchanged.
#include "board/legal.h"
#include "shell/records/fen.h"
#include "support/support.h"

TEST(Mirror, TurnsTheBoardAndExchangesTheColours) {
    struct Case {
        const char* fen;
        const char* mirrored;
    } cases[] = {
        // the symmetric initial position changes only its side to move
        {START_FEN, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"},
        // one right of each colour, a kept en-passant square, the counters untouched
        {"r3k2r/8/8/8/4Pp2/8/8/R3K2R b Kq e3 5 20", "r3k2r/8/8/4pP2/8/8/8/R3K2R w Qk e6 5 20"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/4p1p1/8/1r3P1K/kp5R/3P4/2P5/8 b - - 0 1"},
    };
    for (const Case& c : cases) {
        set_up(c.fen);
        const int moves = root_move_count;
        const u64 key = hash_key;
        mirror_position();
        EXPECT_EQ(std::string(fen_of_position()), c.mirrored) << c.fen;
        const char* what = "";
        EXPECT_TRUE(position_is_consistent(0, &what)) << c.fen << ": " << what;
        EXPECT_EQ(root_move_count, moves) << c.fen;
        // the record starts again from the mirror
        EXPECT_EQ(history_top, 0);
        EXPECT_EQ(game_history[0].key, hash_key);
        mirror_position();
        EXPECT_EQ(std::string(fen_of_position()), c.fen);
        EXPECT_EQ(hash_key, key) << c.fen;
    }
}
