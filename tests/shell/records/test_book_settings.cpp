// A polyglot book in every mode of the real binary: set by UCI's BookFile, xboard's
// option, the console's book command and quirn.ini's book key; refused files named with
// their reason while the book in use stays; BestBookMove; bk listing the file's moves.
#include <gtest/gtest.h>

#include <string>

#include "shell/records/polyglot_key.h"
#include "support/support.h"

namespace {

std::string entry(u64 key, const char* move, u16 weight) {
    auto square = [](const char* s) { return (s[0] - 'a') | (s[1] - '1') << 3; };
    const u16 m = u16(square(move + 2) | square(move) << 6);
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += char((key >> (8 * i)) & 0xff);
    for (u16 v : {m, weight}) {
        bytes += char(v >> 8);
        bytes += char(v & 0xff);
    }
    return bytes + std::string(4, '\0');
}

// A book of the initial position only, with two moves the built-in book never plays.
std::string start_book() {
    set_up("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const u64 key = polyglot_key();
    return entry(key, "a2a3", 1) + entry(key, "h2h3", 100);
}

RunResult with_book(const std::string& input, const std::string& ini = "") {
    Launch launch{.input = input};
    launch.files = {{"book.bin", start_book()}};
    if (!ini.empty()) launch.files.push_back({"quirn.ini", ini});
    return run_binary(launch);
}

bool has(const RunResult& run, const std::string& text) {
    return run.out.find(text) != std::string::npos;
}

TEST(BookSettings, EveryModeSetsAndRefusesTheFile) {
    RunResult uci = with_book(
        "uci\nsetoption name BookFile value book.bin\nsetoption name BestBookMove value true\n"
        "position startpos\ngo\nsetoption name BookFile value missing.bin\nposition startpos\n"
        "go\nsetoption name BookFile value <empty>\nuci\nquit\n");
    EXPECT_TRUE(has(uci, "\nbestmove h2h3")) << uci.out;
    EXPECT_TRUE(has(uci,
                    "info string BookFile missing.bin cannot be opened: No such file or "
                    "directory; it is not used\n"))
        << uci.out;
    // The refused file leaves the book in use: the second search answers from it too.
    EXPECT_NE(uci.out.find("bestmove h2h3"), uci.out.rfind("bestmove h2h3")) << uci.out;
    EXPECT_TRUE(has(uci, "option name BookFile type string default <empty>\n")) << uci.out;

    RunResult xboard = with_book(
        "xboard\nprotover 2\noption BookFile=missing.bin\noption BookFile=book.bin\n"
        "option BestBookMove=1\nbk\nnew\ngo\nquit\n");
    EXPECT_TRUE(has(xboard,
                    "Error (missing.bin cannot be opened: No such file or directory): "
                    "option BookFile=missing.bin\n"))
        << xboard.out;
    EXPECT_TRUE(has(xboard, "\n a3 1\n h3 100\n\n")) << xboard.out;
    EXPECT_TRUE(has(xboard, "\n0 0 0 0 (Book)\nmove h2h3\n")) << xboard.out;

    RunResult console = with_book("1\n\nbook book.bin\nbook nothing.bin\nbook\nquit\n");
    EXPECT_TRUE(has(console,
                    "\nBook: book.bin\n1 \nBook nothing.bin refused: cannot be "
                    "opened: No such file or directory\n1 \nBook: built-in\n"))
        << console.out;

    // quirn.ini's book: in use from the start; a refused one is named in the log.
    RunResult ini = with_book("xboard\nprotover 2\nnew\ngo\nquit\n", "book book.bin\n");
    EXPECT_TRUE(has(ini, "\n0 0 0 0 (Book)\nmove ")) << ini.out;
    EXPECT_TRUE(has(ini, "\nfeature option=\"BookFile -file book.bin\"\n")) << ini.out;
    RunResult refused = with_book("xboard\nprotover 2\nquit\n", "book gone.bin\nlog 1\n");
    EXPECT_NE(refused.log.find("[config] book gone.bin cannot be opened: No such file or "
                               "directory; the built-in book is used\n"),
              std::string::npos)
        << refused.log;
}

// Without BestBookMove the moves come in proportion to their weights: over many games
// from the initial position the light move comes now and then, the heavy one mostly.
TEST(BookSettings, MovesComeByWeight) {
    std::string input = "xboard\nprotover 2\noption BookFile=book.bin\n";
    for (int i = 0; i < 60; ++i) input += "new\ngo\n";
    RunResult run = with_book(input + "quit\n");
    int light = 0, heavy = 0;
    for (std::size_t at = 0; (at = run.out.find("\nmove ", at)) != std::string::npos; ++at) {
        light += run.out.compare(at + 6, 4, "a2a3") == 0;
        heavy += run.out.compare(at + 6, 4, "h2h3") == 0;
    }
    EXPECT_EQ(light + heavy, 60) << run.out;
    EXPECT_GT(heavy, 50);
}

}  // namespace
