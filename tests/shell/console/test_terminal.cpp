// The console board of the real binary on a terminal and off one: colour escapes go only
// to a terminal, and not when NO_COLOR is set.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

// A console session of one "quit". With terminal set, standard output is a
// pseudo-terminal; otherwise a file. no_color null leaves NO_COLOR unset.
std::string console_board(bool terminal, const char* no_color) {
    RunResult run =
        run_binary({.input = "1\n\nquit\n", .no_color = no_color, .terminal = terminal});
    std::string out = run.out;
    if (run.status != 0) out += "\n(exit status " + std::to_string(run.status) + ")";
    return out;
}

const std::string GREY = "\x1b[37;40m", WHITE_MAN = "\x1b[30;107m", OWN = "\x1b[0m";

TEST(ConsoleBoard, TerminalShowsBothColoursSetExplicitly) {
    std::string out = console_board(true, nullptr);
    EXPECT_NE(out.find("\n" + GREY + "8 | R | N | B | Q | K | B | N | R |" + OWN + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n" + GREY + "1 |" + WHITE_MAN + " R " + GREY + "|" + WHITE_MAN + " N " +
                       GREY + "|"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(GREY + "    a   b   c   d   e   f   g   h" + OWN + "\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("(exit status"), std::string::npos) << out;
}

// Without colour Black's men are written in lower case; an empty NO_COLOR counts as unset.
TEST(ConsoleBoard, NoEscapesWithNoColorOrOffATerminal) {
    struct Case {
        bool terminal;
        const char* no_color;
    };
    for (const Case& c : {Case{true, "1"}, Case{false, nullptr}, Case{false, ""}}) {
        std::string out = console_board(c.terminal, c.no_color);
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        EXPECT_NE(out.find("\n8 | r | n | b | q | k | b | n | r |\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n1 | R | N | B | Q | K | B | N | R |\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("(exit status"), std::string::npos) << out;
    }
    EXPECT_NE(console_board(true, "").find(WHITE_MAN), std::string::npos);
}

}  // namespace
