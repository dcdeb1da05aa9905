/*
 * Runs the engine binary with command-line arguments and checks the exit status, standard output
 * and standard error of its perft mode. Move counts and the total belong on standard output, while
 * the speed and the error texts belong on standard error, so standard output can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "support/support.h"

namespace {

// The engine run with command-line arguments and no input.
RunResult run_with(const std::string& args) { return run_binary({.args = args}); }

}  // namespace

TEST(PerftCommandLine, DivideLayoutAndTotals) {
    RunResult r = run_with("--perft 2 '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1'");
    EXPECT_EQ(r.status, 0);
    // Six White moves times five replies of the Black king (d8, f8, d7, e7, f7) give 30.
    EXPECT_EQ(r.out,
              "e1d1: 5\ne1f1: 5\ne1d2: 5\ne1f2: 5\ne2e3: 5\ne2e4: 5\n\nNodes searched: 30\n");
    EXPECT_NE(r.err.find("leaf nodes per second"), std::string::npos);

    r = run_with("--perft 0");
    EXPECT_EQ(r.out, "\nNodes searched: 1\n");
    r = run_with("--perft 3");
    // Without a FEN the count starts from the initial position, which has 8902 leaf nodes at depth
    // 3.
    EXPECT_NE(r.out.find("\nNodes searched: 8902\n"), std::string::npos);
    // promotions carry their letter; the queen comes with the captures, the others last
    r = run_with("--perft 1 '4k3/1P6/8/8/8/8/8/4K3 w - - 0 1'");
    EXPECT_EQ(r.out.find("b7b8q: 1\n"), 0u) << r.out;
    // Four promotions plus five king moves make the nine.
    EXPECT_NE(r.out.find("b7b8n: 1\nb7b8b: 1\nb7b8r: 1\n\nNodes searched: 9"), std::string::npos)
        << r.out;
}

TEST(PerftCommandLine, MateAndStalemateCountNothing) {
    // Black is already mated, so there is no move to list and no leaf at depth 3.
    RunResult r = run_with("--perft 3 'k6R/8/1K6/8/8/8/8/8 b - - 0 1'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\nNodes searched: 0\n");
}

TEST(PerftCommandLine, BadInputExitsWithUsageStatus) {
    struct Case {
        const char* args;
        const char* err;
    } cases[] = {
        {"--perft", "usage"},
        {"--perft x", "usage"},
        {"--perft -1", "usage"},
        {"--perft 99999999999999999999", "usage"},
        {"--perft 3 '8/8/8/8/8/8/8/8 w - -'", "Each side must have exactly one king\n"},
        {"--perft 1 'rnbqkbnr/pppppppp'", "Incomplete FEN\n"},
        {"--bogus", "usage"},
    };
    for (const Case& c : cases) {
        RunResult r = run_with(c.args);
        EXPECT_EQ(r.status, 64) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST(PerftCommandLine, HelpAndVersion) {
    EXPECT_EQ(run_with("--version").out, "Quirn v1.9 QX\n");
    RunResult r = run_with("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--perft DEPTH [FEN]"), std::string::npos);
}
