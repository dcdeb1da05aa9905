// The command loop in protocol mode, in-process: what each command changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>

#include "board/position.h"
#include "search/search_limits.h"
#include "search/threads.h"
#include "shell/frontend/input_monitor.h"
#include "shell/loop/command_loop.h"
#include "shell/loop/loop_state.h"
#include "shell/records/book.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "support/support.h"

namespace {

// Runs the loop on the given lines (then "quit") and returns what it printed.
std::string run_loop(const std::string& lines) {
    // The engine's state is global, so each run starts from the same tables, position, clock and
    // options, whatever the previous test left there.
    init_engine_tables();
    set_position(START_FEN);
    time_control = TimeControl{};
    style = 64;
    xboard_mode = 1;
    analysis_mode = 0;
    pondering_on = 0;
    qcd = 0;
    nad = 72;
    own_book = 1;
    search_limits.multi_pv = 1;
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // "quit" is appended as it stands, so the given lines must end with a line feed or be empty;
    // otherwise it would run into the last command.
    std::string input = lines + "quit\n";
    // Nothing reads the pipe yet, so the whole input must fit in its buffer, or this write would
    // block for ever.
    EXPECT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    close(fds[1]);
    monitor_start(fds[0]);
    testing::internal::CaptureStdout();
    command_loop();
    std::string out = testing::internal::GetCapturedStdout();
    // The monitor is stopped before its descriptor is closed. Of the settings only xboard_mode is
    // put back here: callers read the board, the clock and the options after the return to see
    // what the commands did.
    monitor_stop();
    close(fds[0]);
    xboard_mode = 0;
    return out;
}

// What the option cases changed goes back to the start values of the other tests.
void restore_settings() {
    // nad is held at twelve times the option's value: 72 here is the option's 6, as 3 gives 36 in
    // the options case below.
    analysis_mode = pondering_on = 0;
    qcd = 0;
    nad = 72;
    own_book = 1;
    search_limits.multi_pv = 1;
    threads = 1;
    // A memory case may leave a table of another size or a request not yet carried out. Asking for
    // 16 MB and applying it at once clears both.
    find_option("Hash", FOR_UCI)->set(16);
    apply_pending_options("failed");
}

// One row of the table: the lines are fed to run_loop, then check looks at the globals they left.
// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct LoopCase {
    const char* name;
    const char* lines;
    std::function<void()> check;
};

const LoopCase CASES[] = {
    {"protocol_start", "",
     [] {
         // With no command but "quit" the loop is already in force mode, which is why the cases
         // below can enter moves for both sides without the engine answering.
         EXPECT_EQ(force_mode, 1);
         EXPECT_EQ(post_level, 3);
         EXPECT_EQ(style, 64);
     }},
    {"style_aggressive", "style Attack\n", [] { EXPECT_EQ(style, 32); }},
    {"style_a", "style a\n", [] { EXPECT_EQ(style, 32); }},
    {"style_conservative", "STYLE C\n", [] { EXPECT_EQ(style, 96); }},
    {"style_other_word", "style a\nstyle normal\n", [] { EXPECT_EQ(style, 64); }},
    {"style_alone", "style c\nstyle\n", [] { EXPECT_EQ(style, 64); }},
    {"sd_limit", "sd 7\n", [] { EXPECT_EQ(time_control.max_depth, 7); }},
    {"sd_zero", "sd 7\nsd 0\n", [] { EXPECT_EQ(time_control.max_depth, 999); }},
    {"sd_negative", "sd -4\n", [] { EXPECT_EQ(time_control.max_depth, 999); }},
    {"sec_zero", "st 9\nsec 0\n",
     [] {
         // The earlier "st 9" shows that "sec 0" is not simply ignored: the mode changes from
         // exact to seconds, and the 0 is raised to 1 instead of leaving 9.
         EXPECT_EQ(time_control.mode, TM_SECONDS);
         EXPECT_EQ(time_control.move_time, 1);
     }},
    {"st_negative", "st -5\n",
     [] {
         EXPECT_EQ(time_control.mode, TM_EXACT);
         EXPECT_EQ(time_control.move_time, 1);
     }},
    {"level", "level 40 5 0\n",
     [] {
         EXPECT_EQ(time_control.mode, TM_MOVES_PER_CONTROL);
         // The base time is given in minutes and kept in milliseconds: 5 * 60 * 1000 = 300000.
         EXPECT_EQ(time_control.own_time, 300000);
     }},
    {"nopost_post", "nopost\n", [] { EXPECT_EQ(post_level, 0); }},
    {"post", "nopost\npost\n", [] { EXPECT_EQ(post_level, 3); }},
    {"new_ends_force", "NEW\n", [] { EXPECT_EQ(force_mode, 0); }},
    {"force_again", "new\nforce\n", [] { EXPECT_EQ(force_mode, 1); }},
    {"force_records_moves", "e2e4\ne7e5\n",
     [] {
         EXPECT_EQ(history_top, 2);
         EXPECT_EQ(side, WHITE);
         EXPECT_EQ(board[sq("e5")], B_PAWN);
     }},
    {"result_sets_up_a_new_game", "e2e4\nresult 1-0 {White mates}\n",
     [] {
         EXPECT_EQ(history_top, 0);
         EXPECT_EQ(board[sq("e2")], W_PAWN);
         EXPECT_EQ(force_mode, 1);
     }},
    {"setboard_black_to_move", "setboard 4k3/8/8/8/8/8/8/4K2R b K - 3 40\n",
     [] {
         EXPECT_EQ(side, BLACK);
         // The engine gets the side that is not to move, so it waits for Black's move here.
         EXPECT_EQ(computer_side, WHITE);
         EXPECT_EQ(move_number, 40);
     }},
    {"take_back", "e2e4\ne7e5\ng1f3\ntake\n",
     [] {
         // "take" removes two half-moves: of the three played only e2e4 is left, so Black is to
         // move and the e7 pawn is back.
         EXPECT_EQ(history_top, 1);
         EXPECT_EQ(side, BLACK);
         EXPECT_EQ(board[sq("e7")], B_PAWN);
     }},
    {"undo_takes_back_one_move", "e2e4\ne7e5\nundo\n",
     [] {
         // One half-move goes, against two for "take" and "remove": two played, one left.
         EXPECT_EQ(history_top, 1);
         EXPECT_EQ(side, BLACK);
         EXPECT_EQ(board[sq("e7")], B_PAWN);
         EXPECT_EQ(board[sq("e4")], W_PAWN);
     }},
    {"remove_takes_back_two_moves", "e2e4\ne7e5\ng1f3\nremove\n",
     [] {
         EXPECT_EQ(history_top, 1);
         EXPECT_EQ(side, BLACK);
         EXPECT_EQ(board[sq("e7")], B_PAWN);
         EXPECT_EQ(board[sq("g1")], W_KNIGHT);
     }},
    {"pondering_on_and_off", "hard\n", [] { EXPECT_EQ(pondering_on, 1); }},
    {"pondering_off", "hard\neasy\n", [] { EXPECT_EQ(pondering_on, 0); }},
    {"analysis_mode", "new\nanalyze\n",
     [] {
         EXPECT_EQ(analysis_mode, 1);
         // "new" has ended force mode, and "analyze" does not bring it back.
         EXPECT_EQ(force_mode, 0);
     }},
    {"analysis_exit_waits_in_force_mode", "new\nanalyze\ne2e4\nexit\n",
     [] {
         EXPECT_EQ(analysis_mode, 0);
         // "new" had cleared force mode, so the 1 comes from leaving analysis.
         EXPECT_EQ(force_mode, 1);
         EXPECT_EQ(history_top, 1);  // the move was played on the board
     }},
    {"options_of_the_feature_lines",
     "option qcd=5\noption nad=3\noption OwnBook=0\noption Style=conservative\n"
     "option MultiPV=3\n",
     [] {
         EXPECT_EQ(qcd, 5);
         EXPECT_EQ(nad, 36);
         EXPECT_EQ(own_book, 0);
         EXPECT_EQ(style, STYLE_CONSERVATIVE);
         EXPECT_EQ(search_limits.multi_pv, 3);
     }},
    // The table gets the memory the other tables leave, rounded down to a power of two
    // when it is made; the threads come before or after the memory.
    {"memory_and_cores", "cores 1\nmemory 200\n",
     [] {
         // The request is kept apart from the size in use: hash changes only when the pending
         // options are applied. The 128 then holds as long as the other tables take at most 72 of
         // the 200 MB.
         EXPECT_EQ(hash_requested, 200 - other_tables_mb(1));
         apply_pending_options("failed");
         EXPECT_EQ(hash, 128);
         EXPECT_LT(other_tables_mb(1), other_tables_mb(4));
     }},
    {"cores_after_memory", "memory 200\ncores 4\n",
     [] {
         EXPECT_EQ(threads, std::min(4, hardware_threads()));
         // The share is worked out again for the new thread count. The count actually taken is
         // used, not 4, so the case also holds on a machine with fewer hardware threads.
         EXPECT_EQ(hash_requested, 200 - other_tables_mb(threads));
     }},
    {"node_rate", "nps 1000\n", [] { EXPECT_EQ(time_control.nps, 1000); }},
    {"no_effect_words",
     "var\nnovar\nrandom\nunmove\naccepted\nwhite\nblack\ncomputer\nexit\n?\n.\n",
     [] {
         EXPECT_EQ(force_mode, 1);
         EXPECT_EQ(history_top, 0);
         EXPECT_EQ(time_control.mode, TM_SECONDS);
     }},
};

class CommandLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(CommandLoop, CommandEffects) {
    const LoopCase& c = GetParam();
    std::string out = run_loop(c.lines);
    // Every command in the table is silent when accepted, so an error line or an unexpected engine
    // move fails the case even if its check would pass.
    EXPECT_EQ(out, "") << c.lines;
    c.check();
    // The expectations above do not end the test when they fail, so the settings are restored for
    // the next case either way.
    restore_settings();
}

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Commands, CommandLoop, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine's turn runs the game clock only in the modes that have one.
TEST(EngineTurn, ClockFollowsTheTurnsInClockModes) {
    // A nearly empty board and a depth of one keep the search short, so the clock bounds below
    // have plenty of room.
    const char* few_men = "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nsd 1\n";
    std::string out = run_loop(std::string(few_men) + "level 40 5 0\ngo\n");
    EXPECT_EQ(out.rfind("move ", 0), 0u) << out;
    EXPECT_EQ(time_control.clock_state, CLOCK_OPP);
    // The engine's own move counts towards the control: 40 - 1 = 39.
    EXPECT_EQ(time_control.moves_left, 39);
    EXPECT_LE(time_control.own_time, 300000);
    // The time used is taken off, with ten seconds allowed for a slow machine.
    EXPECT_GT(time_control.own_time, 290000);

    run_loop(std::string(few_men) + "level 0 2 12\ngo\n");
    EXPECT_EQ(time_control.clock_state, CLOCK_OPP);
    // Two minutes are 120000 ms and the increment adds 12000, so the clock ends above its start if
    // the move took less than twelve seconds.
    EXPECT_GT(time_control.own_time, 120000);  // the increment is credited

    // Without "level" the mode is seconds per move, which has no game clock: nothing runs and no
    // time is set.
    run_loop(std::string(few_men) + "go\n");
    EXPECT_EQ(time_control.clock_state, CLOCK_IDLE);
    EXPECT_EQ(time_control.own_time, 0);
}

// The engine's first moves come from the book: "new" then "go" and a reply to 1. e4.
TEST(EngineTurn, BookAnswersTheOpening) {
    // The match covers the whole output, so a line from a search before or after the book move
    // would fail it.
    const std::regex book_reply("0 0 0 0 \\(Book\\)\nmove [a-h][1-8][a-h][1-8]\n");
    for (int seed = 1; seed <= 5; ++seed) {
        book_seed(unsigned(seed));
        EXPECT_TRUE(std::regex_match(run_loop("new\ngo\n"), book_reply)) << "seed " << seed;
        // No "go" is needed: "new" has ended force mode, so the engine answers e2e4 by itself.
        EXPECT_TRUE(std::regex_match(run_loop("new\ne2e4\n"), book_reply)) << "seed " << seed;
        EXPECT_EQ(history_top, 2);
    }
}

// A book move that is not legal here goes to the error file, and the engine searches.
TEST(EngineTurn, IllegalBookMoveIsReportedAndSearched) {
    ScratchDir folder;
    ASSERT_FALSE(folder.path.empty());
    // The error file is opened by its bare name, so the test moves into a scratch folder. The
    // working directory belongs to the whole process and has to be put back for the tests that
    // follow.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    // The forced move stands in for the book's choice. A pawn cannot go from e2 to e5, so the
    // legality check must reject it.
    book_forced_move = book_move_from_text("e2e5");
    std::string out = run_loop("new\nsd 2\ngo\n");
    // Cleared before the assertions below, which can leave the test early; otherwise later games
    // would get the same bad move.
    book_forced_move = 0;
    std::string errors = read_file("quirn.err");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(std::regex_match(errors, std::regex("bad book move = e2e5 pos = 0x[0-9a-f]{16}\n")))
        << errors;
    EXPECT_EQ(out.find("(Book)"), std::string::npos) << out;
    // Thinking lines may come before the move, so only the last line is pinned down.
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)move [a-h][1-8][a-h][1-8]\n$"))) << out;
    // Just the searched move is on the record; the rejected one was never played.
    EXPECT_EQ(history_top, 1);
}

// An error file that cannot be opened or written costs a word on standard error; the
// engine searches all the same.
TEST(EngineTurn, UnwritableErrorFileIsReportedAndSearched) {
    // The shell command spoils quirn.err in one of two ways: as a directory it cannot be opened,
    // as a link to /dev/full it opens but every write fails.
    struct Case {
        const char* make_error_file;
        const char* report;
    };
    const Case cases[] = {
        {"mkdir quirn.err",
         "quirn: cannot open quirn.err: Is a directory; the bad book move is not recorded\n"},
        {"ln -s /dev/full quirn.err",
         "quirn: cannot write quirn.err: No space left on device; the bad book move is not "
         "recorded\n"},
    };
    for (const Case& c : cases) {
        // An array and not a pointer to a literal, because mkdtemp writes the folder's real name
        // over the X's.
        char folder[] = "/tmp/quirn-book-turn-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder), 0);
        ASSERT_EQ(std::system(c.make_error_file), 0);
        book_forced_move = book_move_from_text("e2e5");
        testing::internal::CaptureStderr();
        std::string out = run_loop("new\nsd 2\ngo\n");
        std::string report = testing::internal::GetCapturedStderr();
        book_forced_move = 0;
        // The process leaves the folder before it is deleted, and the results are compared only
        // after the cleanup.
        ASSERT_EQ(chdir(previous), 0);
        std::system(("rm -rf '" + std::string(folder) + "'").c_str());
        EXPECT_EQ(report, c.report);
        EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)move [a-h][1-8][a-h][1-8]\n$")))
            << out;
    }
}

}  // namespace

// At the console "960 N" starts a Chess960 game from that start position, confirmed in
// the language of the game; a number out of range is refused. Castling is O-O there too,
// and "new" goes back to standard chess.
TEST(ConsoleChess960, StartsByNumberAndCastles) {
    // The 3 picks German and the empty line passes the help prompt. Of the three numbers only 0 is
    // valid: 960 is one past the last position and x is no number.
    RunResult german = run_binary({.input = "3\n\n960 0\n960 960\n960 x\nquit\n"});
    EXPECT_NE(german.out.find("Schach960: Startstellung 0"), std::string::npos) << german.out;
    EXPECT_NE(german.out.find("1 | L | L | D | S | S | T | K | T |"), std::string::npos)
        << german.out;
    const std::string refused = "960 nimmt eine Startstellung von 0 bis 959";
    // The refusal must appear twice, once for 960 and once for x, so the second search starts just
    // after the first hit.
    const std::size_t first = german.out.find(refused);
    ASSERT_NE(first, std::string::npos) << german.out;
    EXPECT_NE(german.out.find(refused, first + 1), std::string::npos) << german.out;

    // Position 518 is the standard arrangement, so ordinary opening moves lead to castling;
    // "force" lets the test play both sides. After O-O the first rank has e1 and h1 empty, the
    // rook on f1 and the king on g1.
    RunResult english =
        run_binary({.input = "1\n\n960 518\nforce\ne4\ne5\nNf3\nNc6\nBc4\nBc5\nO-O\nnew\nquit\n"});
    EXPECT_EQ(english.out.find("Illegal"), std::string::npos) << english.out;
    EXPECT_NE(english.out.find("1 | R | N | B | Q |   | R | K |   |"), std::string::npos)
        << english.out;
}
