// The playing strength of the real binary in every mode: it reaches the search (the
// nodes of a move stay within the rating's budget), its refusals, and quirn.ini's elo as
// the default of the UCI options.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "search/strength.h"
#include "support/support.h"

namespace {

constexpr const char* MIDDLE_GAME =
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 b - - 0 8";

// The node count of the log's last "[think]" line, or -1.
long long thought_nodes(const std::string& log) {
    long long nodes = -1;
    static const std::regex think("\\[think\\] et=\\d+  nodes=(\\d+) ");
    for (std::sregex_iterator m(log.begin(), log.end(), think), end; m != end; ++m)
        nodes = std::stoll((*m)[1]);
    return nodes;
}

// A search that would take seconds at full strength stops at the budget, which a
// search stops within a thousand nodes of.
void expect_within_budget(long long nodes, int elo, const std::string& context) {
    EXPECT_GT(nodes, 0) << context;
    // The clocks below are long: the budget is the largest a level's clock gives.
    const u64 budget = level_budget(strength_level(elo), 1000000);
    EXPECT_LE(nodes, static_cast<long long>(budget) + 1000) << context;
}

TEST(PlayingStrength, ReachesTheSearchInEveryMode) {
    const std::string ini = "log 1\n";
    RunResult uci =
        run_binary({.input = "uci\nsetoption name UCI_LimitStrength value true\n"
                             "setoption name UCI_Elo value 1400\nposition fen " +
                             std::string(MIDDLE_GAME) + "\ngo wtime 600000 btime 600000\n",
                    .files = {{"quirn.ini", ini}}});
    EXPECT_NE(uci.out.find("\nbestmove "), std::string::npos) << uci.out;
    expect_within_budget(thought_nodes(uci.log), 1400, uci.out);

    RunResult xboard =
        run_binary({.input = "xboard\nprotover 2\noption UCI_LimitStrength=1\noption UCI_Elo=1200\n"
                             "level 0 10 0\nsetboard " +
                             std::string(MIDDLE_GAME) + "\ngo\n",
                    .files = {{"quirn.ini", ini}}});
    EXPECT_NE(xboard.out.find("\nmove "), std::string::npos) << xboard.out;
    expect_within_budget(thought_nodes(xboard.log), 1200, xboard.out);

    RunResult console =
        run_binary({.input = "1\n\nelo 1000\nsetboard " + std::string(MIDDLE_GAME) + "\ngo\n",
                    .files = {{"quirn.ini", ini}}});
    EXPECT_NE(console.out.find("Playing strength: 1000 Elo"), std::string::npos) << console.out;
    expect_within_budget(thought_nodes(console.log), 1000, console.out);

    // Off is full strength: the same search runs far past the budgets above (a second of
    // it, even in the sanitizer build).
    RunResult full = run_binary(
        {.input = "xboard\nprotover 2\nst 1\nsetboard " + std::string(MIDDLE_GAME) + "\ngo\n",
         .files = {{"quirn.ini", ini}}});
    EXPECT_GT(thought_nodes(full.log), 4 * static_cast<long long>(strength_level(1400).nodes))
        << full.log;
}

// A level plays a slow game with a larger budget than a fast one, as its opponents at the
// same rating grow stronger with time.
TEST(PlayingStrength, BudgetFollowsTheClock) {
    auto nodes_at = [](const std::string& go) {
        RunResult r = run_binary({.input = "uci\nsetoption name UCI_LimitStrength value true\n"
                                           "setoption name UCI_Elo value 1600\nposition fen " +
                                           std::string(MIDDLE_GAME) + "\n" + go + "\n",
                                  .files = {{"quirn.ini", "log 1\n"}}});
        return thought_nodes(r.log);
    };
    const long long fast = nodes_at("go wtime 1000 btime 1000 winc 10 binc 10");
    const long long slow = nodes_at("go wtime 60000 btime 60000 winc 600 binc 600");
    // Pondering keeps the budget of the move it ponders for (a search without a clock
    // would have a middling one).
    const long long ponder = nodes_at("go ponder wtime 1000 btime 1000 winc 10 binc 10\nponderhit");
    EXPECT_GT(fast, 0);
    EXPECT_GT(slow, 3 * fast);
    EXPECT_GT(ponder, 0);
    EXPECT_LT(ponder, 2 * fast);
}

TEST(PlayingStrength, RefusalsChangeNothing) {
    RunResult uci = run_binary(
        {.input = "uci\nsetoption name UCI_Elo value 700\nsetoption name UCI_Elo value 2001\n"
                  "setoption name UCI_LimitStrength value on\nquit\n"});
    EXPECT_NE(uci.out.find("info string UCI_Elo takes a whole number from 800 to 2000, not 700\n"
                           "info string UCI_Elo takes a whole number from 800 to 2000, not 2001\n"
                           "info string UCI_LimitStrength takes true or false, not on\n"),
              std::string::npos)
        << uci.out;
    RunResult xboard = run_binary(
        {.input = "xboard\nprotover 2\noption UCI_Elo=x\noption UCI_LimitStrength=2\nquit\n"});
    EXPECT_NE(xboard.out.find(
                  "Error (UCI_Elo takes a whole number from 800 to 2000, not x): option UCI_Elo=x\n"
                  "Error (UCI_LimitStrength takes 1 or 0, not 2): option UCI_LimitStrength=2\n"),
              std::string::npos)
        << xboard.out;
    RunResult console = run_binary({.input = "3\n\nelo 1600\nelo 5000\nelo\nelo aus\nquit\n"});
    EXPECT_NE(console.out.find("Spielst\xc3\xa4rke: 1600 Elo\n1 \n"
                               "elo nimmt eine Zahl von 800 bis 2000 oder off\n1 \n"
                               "Spielst\xc3\xa4rke: 1600 Elo\n1 \n"
                               "elo nimmt eine Zahl von 800 bis 2000 oder off"),
              std::string::npos)
        << console.out;
}

TEST(PlayingStrength, ConfigurationGivesTheUciDefaults) {
    struct Case {
        const char* ini;
        const char* limit;
        int elo;
    };
    for (const Case& c : {Case{"elo 1600\n", "true", 1600}, Case{"elo 0\n", "false", 1500},
                          Case{"elo 100\n", "true", 800}, Case{"ELO -5\n", "false", 1500}}) {
        RunResult run = run_binary({.input = "uci\nquit\n", .files = {{"quirn.ini", c.ini}}});
        EXPECT_NE(run.out.find(std::string("option name UCI_LimitStrength type check default ") +
                               c.limit + "\noption name UCI_Elo type spin default " +
                               std::to_string(c.elo) + " min 800 max 2000\n"),
                  std::string::npos)
            << c.ini << run.out;
    }
}

}  // namespace
