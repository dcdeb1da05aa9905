#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "board/position.h"
#include "search/root_search.h"
#include "shell/records/time_control.h"
#include "shell/settings/settings.h"

namespace {

std::uint32_t fake_now = 0;
std::uint32_t fake_tick() { return fake_now; }

// Fresh time control, a fake clock, and a scratch log.
class TimeControlTest : public ::testing::Test {
   protected:
    std::FILE* saved_log = nullptr;
    std::uint32_t (*saved_tick)() = nullptr;

    void SetUp() override {
        time_control = TimeControl{};
        saved_tick = time_tick;
        time_tick = fake_tick;
        fake_now = 1000000;
        saved_log = log_stream;
        log_stream = std::tmpfile();
        ASSERT_NE(log_stream, nullptr);
        tsf = 0;
        move_number = 1;
        time_up = 0;
        root_unstable = 0;
    }
    void TearDown() override {
        std::fclose(log_stream);
        log_stream = saved_log;
        time_tick = saved_tick;
        time_control = TimeControl{};
        tsf = 0;
        time_up = 0;
        root_unstable = 0;
    }

    // Everything written to the log so far.
    std::string log_text() {
        std::fflush(log_stream);
        std::string text;
        std::rewind(log_stream);
        for (int c; (c = std::fgetc(log_stream)) != EOF;) text += char(c);
        return text;
    }
};

}  // namespace

// The limits of the worked examples of the rules.
TEST_F(TimeControlTest, LimitsOfTheWorkedExamples) {
    struct Case {
        const char* what;
        std::function<void()> set_up;
        int soft, hard;
    } cases[] = {
        {"the default, about two seconds", [] {}, 1500, 4500},
        {"st 5: soft above hard", [] { set_exact(5); }, 20000, 4850},
        // 40 moves in 5 minutes: h = 7000, l = 7500, so soft l and hard 3 l
        {"level 40 5 0", [] { set_level("40 5 0"); }, 7500, 22500},
        // plenty of time for few moves: capped at three average shares (7.5 s each, counted
        // in milliseconds), and near the end of the control the hard limit keeps a reserve
        {"two moves left",
         [] {
             set_level("40 5 0");
             time_control.moves_left = 2;
         },
         22500, 45000},
        // short of time: four fifths of the share
        {"20 s for 40 moves",
         [] {
             set_level("40 5 0");
             time_control.own_time = 20000;
         },
         400, 800},
        // 2 minutes plus 12 seconds a move, 120 s left: 12000 + min(12000, 2000), 3 soft
        {"level 0 2 12",
         [] {
             set_level("0 2 12");
             set_own_time("12000");
         },
         14000, 42000},
        // ten minutes and a tenth of a second a move is no sudden death: the increment
        // counts to the millisecond, 100 + min(60000, 10000), 3 soft
        {"level 0 10 0.1", [] { set_level("0 10 0.1"); }, 10100, 30300},
        // ten seconds and 0.1 s: 100 + min(1000, 166), 3 soft
        {"level 0 0:10 0.1", [] { set_level("0 0:10 0.1"); }, 266, 798},
        // a safety margin of a minute with 50 seconds left leaves only the floors
        {"tsf 60, incremental",
         [] {
             tsf = 60;
             set_level("0 5 0");
             set_own_time("5000");
         },
         150, 300},
        {"tsf 60, moves per control",
         [] {
             tsf = 60;
             set_level("40 5 0");
             set_own_time("5000");
         },
         150, 300},
    };
    for (const Case& c : cases) {
        time_control = TimeControl{};
        tsf = 0;
        c.set_up();
        allocate_time();
        EXPECT_EQ(time_control.soft_limit, c.soft) << c.what;
        EXPECT_EQ(time_control.hard_limit, c.hard) << c.what;
    }
}

TEST_F(TimeControlTest, DefaultIsAboutTwoSecondsPerMove) {
    EXPECT_EQ(time_control.mode, 2);
    EXPECT_EQ(time_control.move_time, 2);
    EXPECT_EQ(time_control.max_depth, 999);
    time_up = 1;
    allocate_time();
    EXPECT_EQ(time_up, 0);
    EXPECT_EQ(time_control.search_start, fake_now);
    EXPECT_EQ(log_text(), "[clock] mv num=1 tm mode=2 remain=0 allow=150 abort=450\n");
}

TEST_F(TimeControlTest, ExactTimeStopsAtTheHardLimit) {
    set_exact(5);
    EXPECT_EQ(time_control.mode, 3);
    allocate_time();
    fake_now += 4850;
    EXPECT_EQ(check_time(), 4850);
    EXPECT_EQ(time_up, 0);
    fake_now += 1;
    EXPECT_EQ(check_time(), 4851);
    EXPECT_EQ(time_up, 1);
}

TEST_F(TimeControlTest, PerMoveCommandsClampTheirNumbers) {
    struct Case {
        void (*command)(int);
        int n;
        int mode;  // afterwards: "sd" leaves the default
        std::int32_t TimeControl::*field;
        int value;
    } cases[] = {
        {set_seconds, 0, TM_SECONDS, &TimeControl::move_time, 1},
        {set_seconds, 7, TM_SECONDS, &TimeControl::move_time, 7},
        {set_exact, -4, TM_EXACT, &TimeControl::move_time, 1},
        {set_max_depth, 0, TM_SECONDS, &TimeControl::max_depth, 999},
        {set_max_depth, 7, TM_SECONDS, &TimeControl::max_depth, 7},
        {set_fixed_depth, 1, TM_FIXED_DEPTH, &TimeControl::fixed_depth, 1},
        {set_fixed_depth, -3, TM_FIXED_DEPTH, &TimeControl::fixed_depth, 1},
        {set_fixed_depth, 9, TM_FIXED_DEPTH, &TimeControl::fixed_depth, 9},
    };
    for (const Case& c : cases) {
        time_control = TimeControl{};
        c.command(c.n);
        EXPECT_EQ(time_control.mode, c.mode) << c.n;
        EXPECT_EQ(time_control.*c.field, c.value) << c.n;
    }
}

TEST_F(TimeControlTest, MovesPerControl) {
    set_level("40 5 0");
    EXPECT_EQ(time_control.mode, 5);
    EXPECT_EQ(time_control.control_moves, 40);
    EXPECT_EQ(time_control.moves_left, 40);
    EXPECT_EQ(time_control.base_time, 300);
    EXPECT_EQ(time_control.move_time, 7);
    EXPECT_EQ(time_control.own_time, 300000);
    EXPECT_EQ(time_control.opp_time, 300000);
    allocate_time();
    EXPECT_EQ(log_text(), "[clock] mv num=1 tm mode=5 remain=30000 allow=750 abort=2250\n");
}

TEST_F(TimeControlTest, Incremental) {
    set_level("0 2 12");
    EXPECT_EQ(time_control.mode, 4);
    EXPECT_EQ(time_control.move_time, 2);
    EXPECT_EQ(time_control.increment, 12000);
}

TEST_F(TimeControlTest, LevelWithoutTimeMeansTwoSecondsPerMove) {
    set_level("40 5 0");
    time_control.clock_state = 2;
    time_control.own_time = 12345;
    set_level("40 0 0");
    EXPECT_EQ(time_control.mode, 2);
    EXPECT_EQ(time_control.move_time, 2);
    EXPECT_EQ(time_control.base_time, 0);
    EXPECT_EQ(time_control.control_moves, 40);
    EXPECT_EQ(time_control.clock_state, 2);
    EXPECT_EQ(time_control.own_time, 12345);
}

TEST_F(TimeControlTest, LevelReadsMinutesAndSeconds) {
    struct Case {
        const char* text;
        int mode, base_time, move_time, increment_ms, clock_ms;
    };
    const Case cases[] = {
        {"0 0:30 0", 4, 30, 0, 0, 30000},        // a 30-second game
        {"40 5:30 2", 5, 330, 8, 2000, 330000},  // seconds and the increment after them
        {"0 1:00 5", 4, 60, 1, 5000, 60000},
        {"40 25 0", 5, 1500, 37, 0, 1500000},
        {"  0\t3  1 ", 4, 180, 3, 1000, 180000},
        // increments in fractions of a second, read to the millisecond
        {"0 10 0.1", 4, 600, 10, 100, 600000},
        {"0 1 .25", 4, 60, 1, 250, 60000},
        {"0 2 1.2345", 4, 120, 2, 1234, 120000},  // further decimals are dropped
        {"0 0 0.5", 4, 0, 0, 500, 0},             // no base time, but an increment
        {"0 0 0.0001", 2, 0, 2, 0, 0},            // below a millisecond: no clock
    };
    for (const Case& c : cases) {
        time_control = TimeControl{};
        set_level(c.text);
        EXPECT_EQ(time_control.mode, c.mode) << c.text;
        EXPECT_EQ(time_control.base_time, c.base_time) << c.text;
        EXPECT_EQ(time_control.move_time, c.move_time) << c.text;
        EXPECT_EQ(time_control.increment, c.increment_ms) << c.text;
        EXPECT_EQ(time_control.own_time, c.clock_ms) << c.text;
        EXPECT_EQ(time_control.opp_time, c.clock_ms) << c.text;
    }
}

TEST_F(TimeControlTest, LevelFieldsThatCannotBeReadKeepTheirValues) {
    set_level("40 5 3");
    time_control.clock_state = 1;
    // Only the move count can be read: the base stays 5 minutes, the increment 3.
    set_level("30 abc 9");
    EXPECT_EQ(time_control.control_moves, 30);
    EXPECT_EQ(time_control.base_time, 300);
    EXPECT_EQ(time_control.increment, 3000);
    EXPECT_EQ(time_control.move_time, 10);
    EXPECT_EQ(time_control.clock_state, 0);
    EXPECT_EQ(time_control.own_time, 300000);
    // Negative numbers become 0.
    set_level("-5 -2 -1");
    EXPECT_EQ(time_control.control_moves, 0);
    EXPECT_EQ(time_control.increment, 0);
    EXPECT_EQ(time_control.mode, 2);
}

TEST_F(TimeControlTest, HugeNumbersSaturate) {
    set_level("1 999999999999999999999999999999 999999999999999999999999999999");
    EXPECT_EQ(time_control.mode, 5);
    EXPECT_GT(time_control.own_time, 0);
    EXPECT_GT(time_control.base_time, 0);
    turn_start();
    fake_now += 10;
    turn_end();  // a new control: both clocks gain a whole base time
    EXPECT_EQ(time_control.own_time, INT_MAX);
    EXPECT_EQ(time_control.opp_time, INT_MAX);
    allocate_time();
    EXPECT_GE(time_control.soft_limit, 150);
    EXPECT_GE(time_control.hard_limit, 300);

    set_level("0 0 999999999999999999999999999999");
    set_own_time("-999999999999999999999999999999");
    EXPECT_EQ(time_control.own_time, INT_MIN);
    allocate_time();  // a negative remainder counts as none: answer at once
    EXPECT_EQ(time_control.hard_limit, 1);

    set_seconds(INT_MAX);
    allocate_time();
    EXPECT_EQ(time_control.hard_limit, INT_MAX);
    set_exact(INT_MAX);
    allocate_time();
    EXPECT_EQ(time_control.soft_limit, INT_MAX);
}

TEST_F(TimeControlTest, TurnEventsChargeBothClocks) {
    set_level("0 5 2");
    fake_now = 0xfffffff0u;  // the tick count wraps during the game
    turn_start();            // idle clock: nobody is charged
    EXPECT_EQ(time_control.clock_state, 1);
    EXPECT_EQ(time_control.opp_time, 300000);
    fake_now += 3000;
    turn_end();
    EXPECT_EQ(time_control.clock_state, 2);
    EXPECT_EQ(time_control.own_time, 300000 - 3000 + 2000);
    fake_now += 5000;
    turn_start();
    EXPECT_EQ(time_control.opp_time, 300000 - 5000 + 2000);
    // The search charges the time since the turn began before it plans.
    fake_now += 1000;
    allocate_time();
    EXPECT_EQ(time_control.own_time, 299000 - 1000);
    EXPECT_EQ(time_control.own_start, fake_now);
    reset_clock();
    EXPECT_EQ(time_control.clock_state, 0);
}

TEST_F(TimeControlTest, LastMoveOfAControlStartsANewOne) {
    set_level("2 1 0");
    turn_start();
    fake_now += 500;
    turn_end();
    EXPECT_EQ(time_control.moves_left, 1);
    EXPECT_EQ(time_control.own_time, 59500);
    turn_start();
    fake_now += 500;
    turn_end();
    EXPECT_EQ(time_control.moves_left, 2);
    EXPECT_EQ(time_control.own_time, 59000 + 60000);
    EXPECT_EQ(time_control.opp_time, 60000 + 60000);
}

TEST_F(TimeControlTest, FixedDepthNeverStopsOnTime) {
    set_fixed_depth(6);
    allocate_time();
    EXPECT_EQ(log_text(), "");
    fake_now += 100000000;
    EXPECT_EQ(check_time(), 100000000);
    EXPECT_EQ(time_up, 0);
}

TEST_F(TimeControlTest, SoftLimitWaitsWhileTheRootIsUnstable) {
    allocate_time();  // soft 1500, hard 4500
    fake_now += 1501;
    root_unstable = 1;
    check_time();
    EXPECT_EQ(time_up, 0);
    root_unstable = 0;
    check_time();
    EXPECT_EQ(time_up, 1);
    root_unstable = 1;
    fake_now += 3000;
    check_time();
    EXPECT_EQ(time_up, 1);
    EXPECT_EQ(elapsed(), 4501);
}

// A stop asked for by a command holds until the next search starts, whatever the clock
// says; the preliminary pass and the modes without a clock stop only for it. The
// listener is asked before every look at the clock.
TEST_F(TimeControlTest, StopRequestsAreStickyAndTheOnlyStopOfThePreliminaryPass) {
    static int heard = 0;
    heard = 0;
    search_listener = [] {
        if (++heard == 2) request_stop();
    };
    allocate_time();  // soft 1500, hard 4500
    check_time();
    EXPECT_EQ(time_up, 0);
    check_time();  // the listener asks for a stop
    EXPECT_EQ(time_up, 1);
    check_time();
    EXPECT_EQ(time_up, 1);
    EXPECT_EQ(heard, 3);
    allocate_time();
    EXPECT_EQ(stop_requested, 0);
    EXPECT_EQ(time_up, 0);
    search_listener = nullptr;

    in_preliminary_pass = 1;
    fake_now += 5000;  // past the hard limit
    check_time();
    EXPECT_EQ(time_up, 0);
    request_stop();
    check_time();
    EXPECT_EQ(time_up, 1);
    in_preliminary_pass = 0;

    set_fixed_depth(5);
    allocate_time();
    check_time();
    EXPECT_EQ(time_up, 0);
    request_stop();
    check_time();
    EXPECT_EQ(time_up, 1);
    stop_requested = 0;
}

TEST_F(TimeControlTest, TimeAndOtimLogTheGuiValueAndTheEstimate) {
    time_control.own_time = 70000;
    time_control.clock_state = 1;
    time_control.own_start = fake_now - 8766;  // 61234 ms left by the engine's count
    set_own_time("6000");
    EXPECT_EQ(time_control.own_time, 60000);
    EXPECT_EQ(time_control.own_start, fake_now);
    // While the opponent's clock runs the engine's own time stands still.
    time_control.clock_state = 2;
    fake_now += 1000;
    set_own_time("5000");

    // The opponent's clock runs: 5 seconds are charged in the estimate.
    time_control.opp_time = 45678;
    time_control.opp_start = fake_now - 5000;
    set_opp_time(" +4500");
    EXPECT_EQ(time_control.opp_time, 45000);
    EXPECT_EQ(time_control.opp_start, fake_now);
    // Now it stands still; a text without a number reads as 0.
    time_control.clock_state = 1;
    fake_now += 700;
    set_opp_time("junk");
    EXPECT_EQ(time_control.opp_time, 0);
    EXPECT_EQ(log_text(),
              "[time] gui=6000  est=6123\n[time] gui=5000  est=6000\n[otim] gui=4500  est=4067\n"
              "[otim] gui=0  est=4500\n");

    // Without a log nothing is written, but the clocks are still set.
    std::FILE* log = log_stream;
    log_stream = nullptr;
    set_own_time("100");
    log_stream = log;
    EXPECT_EQ(time_control.own_time, 1000);
}

// The floors of 150 and 300 ms must not outlast the clock: with little time left they
// shrink to a fair share of it (what is left over the moves still to play, plus the
// increment), and the limits to what the clock holds, less a reserve for the answer to
// reach the front end. Short games get their share in milliseconds, not whole seconds.
TEST_F(TimeControlTest, LimitsNeverOutlastTheClock) {
    struct Case {
        const char* level;
        const char* time;  // centiseconds on the engine's clock
        int soft, hard;
    } cases[] = {
        // 10 s game: a sixtieth of the base per move, a fifty-fifth of the clock at most
        {"0 0:10 0", "1000", 166, 181},
        {"0 0:10 0", "30", 5, 5},     // 0.3 s left, sudden death: 300 / 55
        {"0 0:10 0", "5", 1, 1},      // 50 ms left: the 1 ms floor, a fortieth is 1
        {"0 0:10 0", "0", 0, 1},      // an empty clock: answer at once
        {"0 0:30 0", "300", 54, 54},  // 3 s left
        {"0 1 1", "40", 300, 300},    // 0.4 s left: the increment does not count yet
        {"0 1 1", "2", 5, 5},         // 20 ms left: a quarter of the clock
        // 40 moves a minute, 0.2 s left: l = 5, so 4 and 8, and the soft floor is 200 / 40
        {"40 1 0", "20", 5, 8},
        {"40 1 0", "3", 0, 1},  // 30 ms for 40 moves: answer at once
        // 40 moves in 10 s, 0.5 s left: 4 l / 5 = 9 below the floor 500 / 40, 2 l = 18
        {"40 0:10 0", "50", 12, 18},
        // a second plus 0.01: the rule's own 10 + 16 and 3 soft, no fixed floor above them
        {"0 0:01 0.01", "100", 26, 78},
        {"0 0:01 0.01", "10", 20, 50},   // 0.1 s left: 10 + 100 / 10, half the clock
        {"0 0:30 0", "3000", 500, 545},  // 30 s game: 30000 / 55
    };
    for (const Case& c : cases) {
        set_level(c.level);
        set_own_time(c.time);
        allocate_time();
        EXPECT_EQ(time_control.soft_limit, c.soft) << c.level << ", " << c.time;
        EXPECT_EQ(time_control.hard_limit, c.hard) << c.level << ", " << c.time;
        EXPECT_LE(time_control.hard_limit, std::max(time_control.own_time, 1)) << c.level;
    }
}

// A long game at its worst: the searches run to the hard limit (every one, every fourth
// with the others stopping at the soft limit, or none), and each answer takes 5 ms more to
// reach the front end. The turn events charge the clock as in a game. Every control must
// leave time on the clock after move 200. And the clock is spread over the game: when the
// searches stop at the soft limit, the first ten moves take no more than a quarter above
// ten even shares of it (a sixtieth of the base, or the base over the control's moves, plus
// the increment), with the 5 ms of each answer on top.
TEST_F(TimeControlTest, ClockOutlastsTwoHundredMovesAtTheHardLimit) {
    const struct {
        const char* level;
        int share_ms;  // an even share of the clock for one move
    } controls[] = {
        // sudden death
        {"0 0:10 0", 166},
        {"0 0:30 0", 500},
        {"0 1 0", 1000},
        {"0 5 0", 5000},
        // with increments, whole and in fractions of a second
        {"0 0:10 1", 1166},
        {"0 1 1", 2000},
        {"0 2 12", 14000},
        {"0 5 3", 8000},
        {"0 0:10 0.1", 266},
        {"0 0:02 0.02", 53},
        {"0 0:01 0.01", 26},
        // moves per control, some with less than a second a move
        {"40 1 0", 1500},
        {"40 5 0", 7500},
        {"40 25 0", 37500},
        {"40 5 2", 9500},
        {"20 0:30 0", 1500},
        {"2 1 0", 30000},
        {"40 0:10 0", 250},
        {"60 0:30 0", 500},
        {"100 1 0", 600},
    };
    const struct {
        const char* what;
        int hard_every;  // this move and every such one runs to the hard limit; 0: none
    } paces[] = {{"every move at the hard limit", 1}, {"every fourth", 4}, {"none", 0}};
    for (const auto& control : controls) {
        for (const auto& pace : paces) {
            time_control = TimeControl{};
            set_level(control.level);
            const std::uint32_t game_start = fake_now;
            for (int move = 1; move <= 200; ++move) {
                turn_start();
                allocate_time();
                const bool to_hard = pace.hard_every && move % pace.hard_every == 0;
                fake_now += (to_hard ? time_control.hard_limit : time_control.soft_limit) + 5;
                const int left =
                    time_control.own_time - std::int32_t(fake_now - time_control.own_start);
                ASSERT_GT(left, 0)
                    << control.level << ", " << pace.what << ": out at move " << move;
                turn_end();
                if (move == 10 && pace.hard_every == 0) {
                    EXPECT_LE(int(fake_now - game_start), 10 * (control.share_ms * 5 / 4 + 5))
                        << control.level << ": the first ten moves";
                }
            }
        }
    }
}
