// The real binary in live xboard dialogues: analysis mode following the board, pondering
// with its hits and misses, and the lines that arrive while the engine thinks on its own
// move. Each test waits for the engine where a front end would, so that what it checks
// does not depend on how fast the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/support.h"

namespace {

constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A quiet middle game, out of book, Black to move.
constexpr const char* MIDDLE_GAME =
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 b - - 0 8";

const std::regex THINKING_LINE("-?\\d+ -?\\d+ \\d+ \\d+( .*)?");
const std::regex PROGRESS("stat01: \\d+ \\d+ \\d+ (\\d+) (\\d+) ?\\S*");

// An engine after the handshake, with the given lines sent.
struct Xboard {
    EngineProcess engine;
    explicit Xboard(const EngineFiles& files = {}) : engine(files) {
        engine.send("xboard");
        engine.send("protover 2");
        EXPECT_NE(engine.wait_for("feature done=1", 5000).first, "");
    }
    void send(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) engine.send(line);
    }
    // The next thinking line.
    std::string thinking(int timeout_ms = 10000 * SLOW) {
        const auto deadline = EngineProcess::Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (EngineProcess::Clock::now() < deadline) {
            std::string line = engine.wait_for("", timeout_ms).first;
            if (std::regex_match(line, THINKING_LINE)) return line;
        }
        return "";
    }
    // Returns once a thinking line has come after the engine's last move: its ponder
    // search has begun (with "post" on).
    bool wait_for_pondering() {
        for (auto line = engine.seen.rbegin(); line != engine.seen.rend(); ++line) {
            if (line->rfind("move ", 0) == 0) break;
            if (std::regex_match(*line, THINKING_LINE)) return true;
        }
        return thinking() != "";
    }
    // The total of moves that "." reports.
    int progress_total() {
        engine.send(".");
        std::string line = engine.wait_for("stat01: ", 5000 * SLOW).first;
        std::smatch m;
        if (!std::regex_match(line, m, PROGRESS)) {
            ADD_FAILURE() << line;
            return -1;
        }
        return std::stoi(m[2]);
    }
    bool saw(const std::string& prefix) const {
        return std::any_of(engine.seen.begin(), engine.seen.end(), [&](const std::string& l) {
            return l.compare(0, prefix.size(), prefix) == 0;
        });
    }
};

// The number of legal moves after the moves, from the FEN.
int legal_moves_after(const char* fen, const std::vector<const char*>& moves) {
    set_up(fen);
    for (const char* m : moves) play(m);
    return root_move_count;
}

}  // namespace

// Three moves entered and one taken back during the analysis: each time the analysis goes
// on with the new position at once; questions are answered meanwhile and the engine never
// moves, also after "exit".
TEST(XboardAnalysis, FollowsTheBoardAndNeverMoves) {
    Xboard x;
    x.send({"post", std::string("setboard ") + KIWIPETE, "analyze"});
    EXPECT_NE(x.thinking(), "");
    EXPECT_EQ(x.progress_total(), legal_moves_after(KIWIPETE, {}));
    x.send({"e2a6"});
    EXPECT_EQ(x.progress_total(), legal_moves_after(KIWIPETE, {"e2a6"}));
    x.send({"usermove b4c3", "d2c3"});
    EXPECT_NE(x.thinking(), "");
    EXPECT_EQ(x.progress_total(), legal_moves_after(KIWIPETE, {"e2a6", "b4c3", "d2c3"}));
    x.send({"undo"});
    EXPECT_EQ(x.progress_total(), legal_moves_after(KIWIPETE, {"e2a6", "b4c3"}));
    x.send({"e2e4"});  // illegal: the position stays
    EXPECT_NE(x.engine.wait_for("Illegal move: e2e4", 5000).first, "");
    x.send({"ping 5"});
    EXPECT_NE(x.engine.wait_for("pong 5", 1000 * SLOW).first, "");
    x.send({"hint"});
    const std::string hint = x.engine.wait_for("Hint: ", 5000).first;
    set_up(KIWIPETE);
    play("e2a6");
    play("b4c3");
    ASSERT_GT(hint.size(), 6u);
    EXPECT_NE(root_move(hint.substr(6).c_str()), 0) << hint;
    x.send({"bk"});
    EXPECT_NE(x.engine.wait_for(" no book moves for this position", 5000).first, "");
    x.send({"exit", "ping 6"});
    EXPECT_NE(x.engine.wait_for("pong 6", 5000).first, "");
    x.send({"quit"});
    EXPECT_EQ(x.engine.wait_exit(5000), 0);
    EXPECT_FALSE(x.saw("move "));
}

// A mate in one is reported with its score; a mated position with the score of a mate on
// the board, and no result; "exclude" leaves moves out of the analysis.
TEST(XboardAnalysis, MatesExclusionsAndNoMoves) {
    Xboard x;
    x.send({"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "analyze"});
    const std::string mate = x.thinking();
    EXPECT_TRUE(std::regex_match(mate, std::regex("1 32766 \\d+ \\d+ Ra8#"))) << mate;
    x.send({"exclude a1a8"});
    EXPECT_EQ(x.progress_total(), legal_moves_after("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {}) - 1);
    x.send({"include all", "exclude all", "include a1a2"});
    EXPECT_EQ(x.progress_total(), 1);
    x.send({"include all", "a1a8"});
    EXPECT_NE(x.engine.wait_for("1 -32767 0 0", 5000).first, "");
    x.send({"exit", "quit"});
    EXPECT_EQ(x.engine.wait_exit(5000), 0);
    EXPECT_FALSE(x.saw("move "));
    EXPECT_FALSE(x.saw("1-0"));
}

// With "hard" the engine thinks in the opponent's time on the reply it predicts (the hint
// it gives meanwhile); that reply is a ponder hit and the search goes on as its own, any
// other reply a miss. Clock readings and pings are answered while it ponders.
TEST(XboardPondering, HitPlaysOnAndQuestionsAreAnsweredMeanwhile) {
    Xboard x(EngineFiles{{"quirn.ini", "log 1\n"}});
    x.send({"new", "hard", "post", "level 0 1 0", "time 6000", "otim 6000",
            std::string("setboard ") + MIDDLE_GAME, "go"});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    x.send({"hint"});
    const std::string hint = x.engine.wait_for("Hint: ", 5000).first;
    ASSERT_GT(hint.size(), 6u);
    x.send({"time 5800", "otim 5900", "ping 1"});
    EXPECT_NE(x.engine.wait_for("pong 1", 1000 * SLOW).first, "");
    // The reply comes once the engine is seen pondering, as a person's move would.
    ASSERT_TRUE(x.wait_for_pondering());
    x.send({hint.substr(6)});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    // The next reply is another than the predicted one.
    x.send({"hint"});
    const std::string second = x.engine.wait_for("Hint: ", 5000).first;
    ASSERT_GT(second.size(), 6u);
    x.send({"force", "ping 2"});
    EXPECT_NE(x.engine.wait_for("pong 2", 1000 * SLOW).first, "");
    x.send({"quit"});
    EXPECT_EQ(x.engine.wait_exit(5000), 0);
    const std::string log = x.engine.file("quirn.log");
    EXPECT_NE(log.find("[ponder] on " + hint.substr(6) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[input]" + hint.substr(6) + "\n[ponder] hit\n[clock] "), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Illegal move"), std::string::npos) << log;
}

TEST(XboardPondering, MissedReplyIsPlayedAndSearched) {
    Xboard x(EngineFiles{{"quirn.ini", "log 1\n"}});
    x.send({"new", "hard", "post", "st 1", std::string("setboard ") + MIDDLE_GAME, "go"});
    const std::string first = x.engine.wait_for("move ", 10000 * SLOW).first;
    ASSERT_NE(first, "");
    x.send({"hint"});
    const std::string hint = x.engine.wait_for("Hint: ", 5000).first;
    ASSERT_TRUE(x.wait_for_pondering());
    // Any legal reply but the predicted one.
    set_up(MIDDLE_GAME);
    play(first.substr(5).c_str());
    std::string other;
    for (int i = 0; i < root_move_count && other.empty(); ++i) {
        std::string m = move_to_coord(root_moves[i].move);
        if ("Hint: " + m != hint) other = m;
    }
    x.send({other});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    x.send({"quit"});
    EXPECT_EQ(x.engine.wait_exit(5000), 0);
    const std::string log = x.engine.file("quirn.log");
    EXPECT_NE(log.find("[ponder] on "), std::string::npos) << log;
    EXPECT_EQ(log.find("[ponder] hit"), std::string::npos) << log;
    EXPECT_EQ(log.find("Illegal move"), std::string::npos) << log;
}

// During the engine's own search: a ping waits for the move without holding back the
// "?" behind it; "result" stops the search without a move, and "quit" then ends it.
TEST(XboardThinking, LinesAreReadAsTheyArrive) {
    Xboard x;
    x.send({"st 30", std::string("setboard ") + KIWIPETE, "post", "go"});
    ASSERT_NE(x.thinking(), "");
    x.send({"ping 42", "time 5000", "?"});
    ASSERT_NE(x.engine.wait_for("move ", 1000 * SLOW).first, "");
    EXPECT_NE(x.engine.wait_for("pong 42", 1000).first, "");
    x.send({"force", std::string("setboard ") + KIWIPETE, "go"});
    ASSERT_NE(x.thinking(), "");
    const auto asked = x.engine.send("result 1-0 {White mates}");
    x.send({"quit"});
    EXPECT_EQ(x.engine.wait_exit(1000 * SLOW), 0);
    EXPECT_LE(ms_between(asked, EngineProcess::Clock::now()), 1000 * SLOW);
    int moves = 0;
    for (const std::string& line : x.engine.seen) moves += line.rfind("move ", 0) == 0;
    EXPECT_EQ(moves, 1);
}

// Under "nps" the search's time is its node count: the log's time is the nodes at a
// thousand a second, and "st 1" stops after about a thousand nodes beyond the first pass.
// With OwnBook off the engine searches the opening instead of answering from the book.
TEST(XboardSettings, NodeRateAndOwnBookTakeEffect) {
    Xboard x(EngineFiles{{"quirn.ini", "log 1\n"}});
    x.send({"nps 1000", "st 1", std::string("setboard ") + KIWIPETE, "go"});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    x.send({"nps 0", "option OwnBook=0", "new", "sd 3", "go"});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    x.send({"option OwnBook=1", "new", "go"});
    ASSERT_NE(x.engine.wait_for("move ", 10000 * SLOW).first, "");
    x.send({"quit"});
    EXPECT_EQ(x.engine.wait_exit(5000), 0);
    const std::string log = x.engine.file("quirn.log");
    std::smatch think;
    ASSERT_TRUE(std::regex_search(log, think, std::regex("\\[think\\] et=(\\d+)  nodes=(\\d+) ")))
        << log;
    const long long nodes = std::stoll(think[2]);
    EXPECT_EQ(std::stoll(think[1]), nodes / 10);
    EXPECT_LT(nodes, 20000);
    int books = 0;
    for (const std::string& line : x.engine.seen) books += line == "0 0 0 0 (Book)";
    EXPECT_EQ(books, 1);
}
