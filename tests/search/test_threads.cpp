// The search on several threads: legal moves along games, the stop of every helper when
// the main thread stops, thread counts and table sizes changed between searches.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "search/threads.h"
#include "search_fixture.h"
#include "support/engine_process.h"
#include "support/support.h"

namespace {

// Enough threads to share the table for real, few enough for a loaded machine.
int some_threads() { return hardware_threads() < 4 ? hardware_threads() : 4; }

constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The node count of an info line, -1 for another line.
long long info_nodes(const std::string& line) {
    static const std::regex form("info depth .* nodes (\\d+) .*");
    std::smatch m;
    return std::regex_match(line, m, form) ? std::stoll(m[1]) : -1;
}

class ThreadsTest : public SearchTest {
   protected:
    void TearDown() override {
        set_search_threads(1);
        SearchTest::TearDown();
    }

    // Eleven seconds left in a game without increment: a search of a few hundred ms.
    static void short_clock() {
        set_level("0 1 0");
        set_own_time("1100");
    }

    // After the search: no helper is still counting nodes.
    static void expect_helpers_idle() {
        const u64 before = searched_nodes();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        EXPECT_EQ(searched_nodes(), before);
    }

    static bool in_root_list(Move m) {
        for (int i = 0; i < root_move_count; ++i)
            if (root_moves[i].move == m) return true;
        return false;
    }
};

}  // namespace

TEST_F(ThreadsTest, GamesOfTimedSearchesPlayLegalMovesAndStopEveryThread) {
    set_search_threads(some_threads());
    ASSERT_EQ(search_threads(), some_threads());
    std::mt19937 random(12);
    load("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    u64 helped = 0;
    for (int move = 0; move < 14; ++move) {
        short_clock();
        const auto start = std::chrono::steady_clock::now();
        const Move m = search_root();
        const auto spent = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(in_root_list(m)) << "move " << move;
        // The hard limit, and a margin for a loaded machine and for every helper to see
        // the stop.
        EXPECT_LT(spent, std::chrono::milliseconds(time_control.hard_limit + 150))
            << "move " << move;
        expect_helpers_idle();
        helped += searched_nodes() - nodes;
        // Now and then a random move instead, so that the game wanders.
        const Move played = move % 3 == 2 ? root_moves[random() % root_move_count].move : m;
        if (play_move(played) != RESULT_NONE) load(START_FEN);
    }
    // The helpers searched, and their nodes were counted (on a machine of one hardware
    // thread there are none).
    EXPECT_EQ(helped > 0, some_threads() > 1);
}

TEST_F(ThreadsTest, FixedDepthSearchEndsTheHelpers) {
    set_search_threads(some_threads());
    load("2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -");
    const Move m = search_to_depth(8);
    EXPECT_TRUE(in_root_list(m));
    EXPECT_EQ(iteration, 9);  // the main thread stopped after its eighth iteration
    expect_helpers_idle();
}

TEST_F(ThreadsTest, ThreadsAndHashChangeBetweenSearches) {
    load("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -");
    const struct {
        int threads, hash;
    } steps[] = {{some_threads(), 16}, {2, 8}, {some_threads(), 32}, {1, 16}};
    for (const auto& s : steps) {
        set_search_threads(s.threads);
        EXPECT_EQ(search_threads(),
                  s.threads <= hardware_threads() ? s.threads : hardware_threads());
        hash = s.hash;
        ASSERT_EQ(tt_alloc(), 0);
        EXPECT_TRUE(in_root_list(search_to_depth(7))) << s.threads << " threads";
        expect_helpers_idle();
    }
    // One thread counts only its own nodes.
    EXPECT_EQ(searched_nodes(), nodes);
}

TEST_F(ThreadsTest, HelperCountsPassFourBillionNodes) {
    // Days of analysis on many threads: a helper's count shown to the main thread must not
    // wrap at 32 bits (the main thread's own counter is 64-bit for the same reason).
    if (hardware_threads() < 2) GTEST_SKIP() << "one hardware thread";
    set_search_threads(2);
    const u64 many = 5'000'000'000ull;
    thread_index = 1;  // speak as the helper would
    helper_must_stop(many);
    thread_index = 0;
    EXPECT_EQ(helper_nodes(), many);
}

TEST(SearchThreadsRun, EngineThinksOnFourThreadsAndQuits) {
    // The whole program: threads from the configuration file, a timed search in protocol
    // mode with its thinking lines, a search ended by "?", one ended by "quit" (the
    // helpers still searching), and the exit. Built with the thread sanitizer, a data
    // race anywhere on the way fails the run. Each line is sent when the engine is where
    // it should read it: while it thinks, a line is read at once.
    EngineProcess engine(EngineFiles{{"quirn.ini", "threads 4\n"}});
    ASSERT_TRUE(engine.started());
    for (const char* line :
         {"xboard", "protover 2", "post", "st 1",
          "setboard 2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1", "go"})
        engine.send(line);
    EXPECT_NE(engine.wait_for("move ", 20000).first, "");
    for (const char* line :
         {"new", "setboard r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1", "go"})
        engine.send(line);
    EXPECT_NE(engine.wait_for("4 ", 20000).first, "");  // it searches
    engine.send("?");
    EXPECT_NE(engine.wait_for("move ", 20000).first, "");
    for (const char* line :
         {"new", "setboard 4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1", "go"})
        engine.send(line);
    EXPECT_NE(engine.wait_for("4 ", 20000).first, "");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(20000), 0);
    bool timed_lines = false;  // the timed search's thinking lines
    for (const std::string& line : engine.seen) timed_lines |= line.rfind("6 ", 0) == 0;
    EXPECT_TRUE(timed_lines);
}

TEST(SearchThreadsRun, UciLimitsStopAndPonderReachEveryThread) {
    const int n = some_threads();
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    ASSERT_NE(engine.wait_for("uciok", 5000).first, "");
    engine.send("setoption name Threads value " + std::to_string(n));
    engine.send("setoption name OwnBook value false");
    engine.send(std::string("position fen ") + KIWIPETE);

    // A node limit counts the nodes of every thread, as the info lines do: to within
    // what each thread searches in two of its looks at the counts (a thousand calls of
    // the main search and the quiescence nodes below them): the main thread sees the
    // helpers' counts of their last look, and a helper stops at its next one.
    engine.send("go nodes 300000");
    ASSERT_NE(engine.wait_for("bestmove ", 60000 * SLOW).first, "");
    long long counted = -1;
    for (const std::string& line : engine.seen)
        if (info_nodes(line) >= 0) counted = info_nodes(line);
    EXPECT_NEAR(counted, 300000, 20000 * n);

    // Two lines of play: the second names another first move.
    engine.send("setoption name MultiPV value 2");
    engine.seen.clear();
    engine.send("go depth 6");
    ASSERT_NE(engine.wait_for("bestmove ", 60000 * SLOW).first, "");
    std::string first_moves[3];
    for (const std::string& line : engine.seen) {
        std::smatch m;
        static const std::regex line_form("info depth 6 .* multipv ([12]) .* pv (\\S+).*");
        if (std::regex_match(line, m, line_form)) first_moves[std::stoi(m[1])] = m[2];
    }
    EXPECT_NE(first_moves[2], "");
    EXPECT_NE(first_moves[1], first_moves[2]);
    engine.send("setoption name MultiPV value 1");

    // "stop" ends an infinite search on every thread at once.
    engine.send("go infinite");
    ASSERT_NE(engine.wait_for("info depth 6 ", 10000 * SLOW).first, "");
    auto stopped = engine.send("stop");
    auto [best, best_at] = engine.wait_for("bestmove ", 5000);
    ASSERT_NE(best, "");
    EXPECT_LE(ms_between(stopped, best_at), 50 * SLOW);

    // A ponder search becomes a timed one at "ponderhit".
    engine.send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(engine.wait_for("bestmove", 300).first, "");
    auto hit = engine.send("ponderhit");
    auto [move, move_at] = engine.wait_for("bestmove ", 5000);
    ASSERT_NE(move, "");
    EXPECT_LE(ms_between(hit, move_at), 36 + 50 * SLOW);

    // "quit" during a search ends the process with its helpers.
    engine.send("go infinite");
    ASSERT_NE(engine.wait_for("info depth 6 ", 10000 * SLOW).first, "");
    auto asked = engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2000 * SLOW), 0);
    EXPECT_LE(ms_between(asked, EngineProcess::Clock::now()), 100 * SLOW);
}
