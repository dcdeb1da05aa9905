// UCI mode in-process: the words of "go", their mapping onto the time control, and
// "position" with its game record.
#include <gtest/gtest.h>

#include <string>

#include "board/legal.h"
#include "board/position.h"
#include "search/root_search.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/uci/uci.h"
#include "support/support.h"

namespace {

std::uint32_t fake_now = 0;
std::uint32_t fake_tick() { return fake_now; }

// UCI framing and the initial position, a fake clock, no log; restored afterwards.
class UciTest : public ::testing::Test {
   protected:
    std::FILE* saved_log = nullptr;
    std::uint32_t (*saved_tick)() = nullptr;

    void SetUp() override {
        init_engine_tables();
        uci_mode = 1;
        saved_log = log_stream;
        log_stream = nullptr;
        saved_tick = time_tick;
        time_tick = fake_tick;
        fake_now = 5000000;
        time_control = TimeControl{};
        move_overhead = 10;
        tsf = 0;
        set_position(START_FEN);
    }
    void TearDown() override {
        uci_mode = 0;
        log_stream = saved_log;
        time_tick = saved_tick;
        time_control = TimeControl{};
        move_overhead = 10;
        set_position(START_FEN);
    }

    // parse_go on a copy of the text; what it printed goes to *out.
    static GoLimits go(const char* text, std::string* out = nullptr) {
        std::string copy = text;
        GoLimits limits;
        testing::internal::CaptureStdout();
        parse_go(copy.data(), &limits);
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return limits;
    }

    // set_uci_position on a copy; what it printed goes to *out.
    static int position(const char* text, std::string* out = nullptr) {
        std::string copy = text;
        testing::internal::CaptureStdout();
        int result = set_uci_position(copy.data());
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return result;
    }
};

}  // namespace

TEST_F(UciTest, GoReadsItsWords) {
    GoLimits g = go("wtime 60000 btime -50 winc 1000 binc 500 movestogo 20");
    EXPECT_TRUE(g.has_time[0] && g.has_time[1]);
    EXPECT_EQ(g.time[0], 60000);
    EXPECT_EQ(g.time[1], -50);  // a front end may send an overdrawn clock
    EXPECT_EQ(g.increment[0], 1000);
    EXPECT_EQ(g.increment[1], 500);
    EXPECT_EQ(g.moves_to_go, 20);

    g = go("depth 7 nodes 123456789012 mate 3 movetime 2500 ponder");
    EXPECT_EQ(g.depth, 7);
    EXPECT_EQ(g.nodes, 123456789012ull);
    EXPECT_EQ(g.mate, 3);
    EXPECT_EQ(g.move_time, 2500);
    EXPECT_TRUE(g.ponder);
    EXPECT_FALSE(g.infinite);
    EXPECT_FALSE(g.has_time[0] || g.has_time[1]);

    // The moves end at the first word that is not one; a repeated move counts once.
    g = go("searchmoves e2e4 d2d4 e2e4 infinite");
    ASSERT_EQ(g.search_move_count, 2);
    EXPECT_EQ(g.search_moves[0], root_move("e2e4"));
    EXPECT_EQ(g.search_moves[1], root_move("d2d4"));
    EXPECT_TRUE(g.infinite);
}

TEST_F(UciTest, GoReportsWhatItCannotUse) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"searchmoves e2e5 g1f3", "info string searchmoves: e2e5 is not a legal move\n"},
        {"wtime btime 10", "info string go: wtime needs a number\n"},
        {"depth x7", "info string go: depth needs a number\ninfo string go: unknown word x7\n"},
        {"fast", "info string go: unknown word fast\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        go(c.text, &out);
        EXPECT_EQ(out, c.printed) << c.text;
    }
    // What could be read still counts.
    GoLimits g = go("searchmoves e2e5 g1f3");
    EXPECT_EQ(g.search_move_count, 1);
    g = go("wtime btime 10");
    EXPECT_FALSE(g.has_time[0]);
    EXPECT_TRUE(g.has_time[1]);
    EXPECT_EQ(g.time[1], 10);
}

// The limits of go mapped onto the time modes, with the Move Overhead kept back.
TEST_F(UciTest, GoTimeUsesTheTimeModes) {
    struct Case {
        const char* go;
        int colour;
        int mode, own_time, increment, moves_left, soft, hard;
    } cases[] = {
        // 10 s + 0.1 s, White: 9990 ms after the overhead, base 10 s: 100 + min(999, 166)
        {"wtime 10000 btime 9000 winc 100 binc 100", WHITE, 4, 9990, 100, 0, 266, 798},
        // Black reads its own clock and increment: 5 min + 3 s
        {"wtime 10 btime 300000 winc 0 binc 3000", BLACK, 4, 299990, 3000, 0, 8000, 24000},
        // sudden death: a sixtieth of the base, a fifty-fifth of the clock at most
        {"wtime 60000 btime 60000", WHITE, 4, 59990, 0, 0, 1000, 1090},
        // 20 moves in a minute: a little behind the average of 3000, four fifths of l
        {"wtime 60000 btime 60000 movestogo 20", WHITE, 5, 59990, 0, 20, 2399, 4798},
        // an exact time less the overhead and the margin (a quarter below 600 ms)
        {"movetime 1000 wtime 60000", WHITE, 3, 0, 0, 0, 3960, 840},
        {"movetime 100", WHITE, 3, 0, 0, 0, 360, 68},
        // no clock for the side to move: no time limit
        {"btime 1000 depth 5", WHITE, 1, 0, 0, 0, 0, 0},
        // an overdrawn clock at the end of the range: the overhead makes it no smaller,
        // nothing is left
        {"wtime -99999999999 btime 1000", WHITE, 4, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        uci_new_game();  // the game's base time is the largest clock seen in the game
        time_control = TimeControl{};
        set_go_time(go(c.go), c.colour);
        EXPECT_EQ(time_control.mode, c.mode) << c.go;
        if (c.mode == TM_FIXED_DEPTH) {
            EXPECT_EQ(time_control.max_depth, 5) << c.go;
            continue;
        }
        EXPECT_EQ(time_control.clock_state, CLOCK_IDLE) << c.go;
        if (c.mode != TM_EXACT) {
            EXPECT_EQ(time_control.own_time, c.own_time) << c.go;
            EXPECT_EQ(time_control.increment, c.increment) << c.go;
            EXPECT_EQ(time_control.moves_left, c.moves_left) << c.go;
        }
        allocate_time();
        EXPECT_EQ(time_control.soft_limit, c.soft) << c.go;
        EXPECT_EQ(time_control.hard_limit, c.hard) << c.go;
        EXPECT_EQ(time_control.max_depth, 999) << c.go;
    }
}

// A game at its worst under a front end's clock: every search runs to the hard limit and
// the answer takes 5 ms more to reach the front end (within the overhead kept back),
// which then charges the time and adds the increment. Every control must leave time on
// the clock after move 200. With searches that stop at the soft limit instead, the first
// ten moves take no more than a quarter above ten even shares of the clock, with the 5 ms
// of each answer on top.
TEST_F(UciTest, FrontEndClockOutlastsTwoHundredMovesAtTheHardLimit) {
    struct Control {
        int base_ms, increment_ms, moves_per_control;
        int share_ms;  // an even share of the clock for one move
    } controls[] = {{1000, 10, 0, 26},     {2000, 20, 0, 53},       {10000, 100, 0, 266},
                    {60000, 600, 0, 1600}, {10000, 0, 0, 166},      {180000, 0, 0, 3000},
                    {60000, 0, 40, 1500},  {60000, 1000, 20, 4000}, {300000, 0, 40, 7500},
                    {10000, 0, 40, 250},   {30000, 0, 60, 500},     {60000, 0, 100, 600}};
    for (const Control& c : controls) {
        for (const bool to_hard : {true, false}) {
            uci_new_game();
            int clock = c.base_ms;
            int spent = 0;
            for (int move = 1; move <= 200; ++move) {
                GoLimits g;
                g.time[0] = g.time[1] = clock;
                g.has_time[0] = g.has_time[1] = true;
                g.increment[0] = g.increment[1] = c.increment_ms;
                if (c.moves_per_control)
                    g.moves_to_go = c.moves_per_control - (move - 1) % c.moves_per_control;
                set_go_time(g, WHITE);
                allocate_time();
                const int used = (to_hard ? time_control.hard_limit : time_control.soft_limit) + 5;
                clock -= used;
                ASSERT_GT(clock, 0)
                    << c.base_ms << "+" << c.increment_ms << "/" << c.moves_per_control
                    << (to_hard ? ", hard" : ", soft") << ": out at move " << move;
                clock += c.increment_ms;
                if (c.moves_per_control && move % c.moves_per_control == 0) clock += c.base_ms;
                if (move <= 10) spent += used;
            }
            if (!to_hard) {
                EXPECT_LE(spent, 10 * (c.share_ms * 5 / 4 + 5))
                    << c.base_ms << "+" << c.increment_ms << "/" << c.moves_per_control
                    << ": the first ten moves";
            }
        }
    }
}

TEST_F(UciTest, PositionPlaysTheMovesIntoTheGameRecord) {
    EXPECT_EQ(position("startpos moves e2e4 e7e5 g1f3"), 1);
    EXPECT_STREQ(fen_of_position(),
                 "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(history_top, 3);

    // A command that repeats the moves plays only the new ones: the search tables, and
    // best_score with them, stay as a set-up would not leave them.
    best_score = 77;
    EXPECT_EQ(position("startpos  moves e2e4 e7e5 g1f3 b8c6"), 1);
    EXPECT_EQ(best_score, 77);
    EXPECT_EQ(history_top, 4);
    EXPECT_EQ(position("startpos moves d2d4"), 1);
    EXPECT_EQ(best_score, 0);
    EXPECT_EQ(history_top, 1);

    // The record holds the moves, so a repetition is seen (and no game end announced).
    std::string out;
    EXPECT_EQ(position("fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 "
                       "a2a1 d8e8",
                       &out),
              1);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(repeats(0, fifty[0], 2));
    EXPECT_EQ(root_move_count > 0, true);
}

TEST_F(UciTest, RefusedPositionKeepsTheLastOne) {
    ASSERT_EQ(position("startpos moves e2e4 e7e5"), 1);
    const std::string kept = fen_of_position();
    struct Case {
        const char* args;
        const char* printed;
    } cases[] = {
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 zz",
         "info string illegal move zz: the position stays as it was\n"},
        {"startpos moves e2e4 e7e6 e1e3",
         "info string illegal move e1e3: the position stays as "
         "it was\n"},
        {"startpos moves e2e4 e7e5 Nf3",
         "info string illegal move Nf3: the position stays as "
         "it was\n"},
        {"startpos moves e7e8", "info string illegal move e7e8: the position stays as it was\n"},
        {"fen 8/8/8/8/8/8/8/8 w - - 0 1",
         "info string bad FEN: Each side must have exactly one king\n"},
        {"fen", "info string bad FEN: Incomplete FEN\n"},
        {"startpos e2e4", "info string position: moves expected, not e2e4\n"},
        {"", "info string position needs startpos or fen\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(position(c.args, &out), 0) << c.args;
        EXPECT_EQ(out, c.printed) << c.args;
        EXPECT_EQ(fen_of_position(), kept) << c.args;
        EXPECT_EQ(history_top, 2) << c.args;
    }
    // A promotion needs its letter, in either case.
    EXPECT_EQ(position("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8Q e8d7"), 1);
    EXPECT_STREQ(fen_of_position(), "Q7/3k4/8/8/8/8/8/4K3 w - - 1 2");
}
