// The root search: the preliminary pass and its early returns, iterative deepening to
// a mate, a stop by the clock, the thinking lines and the log line.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "search/history.h"
#include "search_fixture.h"
#include "shell/records/notation.h"

namespace {

u32 frozen_clock() { return 5000; }

// A clock driven by the search itself: a millisecond passes every nodes_per_ms nodes,
// so a timed search stops at the same node on every machine and in every build.
u32 nodes_per_ms = 1;
u32 node_clock() { return nodes / nodes_per_ms; }

std::string read_file(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    return text;
}

}  // namespace

TEST_F(SearchTest, MateInOneEndsThePreliminaryPass) {
    load("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    Move m = search_to_depth(6);
    EXPECT_EQ(m & ~ROOT_FLAGS, legal_move("a1a8"));
    EXPECT_EQ(best_score, 30999);
    EXPECT_EQ(iteration, 1);  // no iteration was started
}

TEST_F(SearchTest, NoIterationsWithoutAChoice) {
    // One legal move (the king takes the queen).
    load("7k/8/8/8/8/8/6q1/7K w - -");
    ASSERT_EQ(root_move_count, 1);
    EXPECT_EQ(search_to_depth(6) & ~ROOT_FLAGS, legal_move("h1g2"));
    EXPECT_EQ(iteration, 1);
    // Every move allows a mate in one: the pass sees it and no iteration follows.
    load("8/8/8/8/8/6q1/P4k2/7K w - -");
    ASSERT_EQ(root_move_count, 2);
    search_to_depth(6);
    EXPECT_EQ(iteration, 1);
    EXPECT_EQ(best_score, -30998);
}

TEST_F(SearchTest, FindsMateInTwoAndReportsIt) {
    // 1.Kb6 Kb8 2.Rh8# or 1.Kc7 Ka7 2.Ra1#
    const char* fen = "k7/8/2K5/8/8/8/8/7R w - -";
    load(fen);
    post_level = 1;
    testing::internal::CaptureStdout();
    Move m = search_to_depth(5);
    std::string console = testing::internal::GetCapturedStdout();
    m &= ~ROOT_FLAGS;
    EXPECT_TRUE(m == legal_move("c6b6") || m == legal_move("c6c7"));
    EXPECT_EQ(best_score, 30997);
    EXPECT_NE(console.find("\n 3     M2 "), std::string::npos) << console;
    const bool via_b6 = m == legal_move("c6b6");
    EXPECT_NE(console.find(via_b6 ? "Kb6    Kb8   Rh8" : "Kc7    Ka7   Ra1"), std::string::npos)
        << console;

    load(fen);
    xboard_mode = 1;
    testing::internal::CaptureStdout();
    search_to_depth(5);
    std::string protocol = testing::internal::GetCapturedStdout();
    EXPECT_NE(protocol.find("3 32764 "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find(via_b6 ? " Kb6 Kb8 Rh8\n" : " Kc7 Ka7 Ra1\n"), std::string::npos)
        << protocol;
    // The mate fails high on the aspiration window ("!"); the move is searched again
    // at once, as the first move of a wider window, and then reported without the mark.
    size_t bang = protocol.find("!\n");
    ASSERT_NE(bang, std::string::npos) << protocol;
    size_t start = protocol.rfind(' ', bang) + 1;
    std::string failed_high = protocol.substr(start, bang - start);
    size_t next = bang + 2;
    std::string following = protocol.substr(next, protocol.find('\n', next) - next);
    EXPECT_EQ(following.substr(0, 8), "3 32764 ") << protocol;
    EXPECT_NE(following.find(" " + failed_high + " "), std::string::npos) << protocol;
}

TEST_F(SearchTest, StopsAfterThreeIterationsThatMate) {
    load("k7/8/2K5/8/8/8/8/7R w - -");
    post_level = 1;
    testing::internal::CaptureStdout();
    search_to_depth(30);
    std::string out = testing::internal::GetCapturedStdout();
    int first = 0;
    for (int i = 2; i < 30 && !first; ++i) {
        char line_start[16];
        std::snprintf(line_start, sizeof line_start, "\n%2d     M2", i);
        if (out.find(line_start) != std::string::npos) first = i;
    }
    ASSERT_GT(first, 0) << out;
    EXPECT_EQ(iteration, first + 2);
    EXPECT_EQ(best_score, 30997);
}

TEST_F(SearchTest, ThinkingLineLayout) {
    load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    post_level = 2;
    iteration = 3;
    set_seconds(2);
    allocate_time();
    const Move line[11] = {legal_move("e1g1"),
                           make_move_word(60, 58, 0, B_KING, KIND_CASTLE_QUEEN),
                           make_move_word(0, 3, 0, W_ROOK),
                           make_move_word(56, 59, 0, B_ROOK),
                           make_move_word(3, 59, B_ROOK, W_ROOK),
                           make_move_word(58, 59, W_ROOK, B_KING),
                           make_move_word(6, 7, 0, W_KING),
                           make_move_word(63, 62, 0, B_ROOK),
                           make_move_word(5, 4, 0, W_ROOK),
                           make_move_word(59, 58, 0, B_KING),
                           make_move_word(4, 3, 0, W_ROOK)};
    for (int k = 0; k < 11; ++k) pv[0][k] = line[k];
    pv_length[0] = 11;
    const struct {
        int score, mark;
        u32 count;
        const char* text;
    } cases[] = {
        {35, 0, 99999,
         "\n 3     35 99999 O-O    O-O-O Rd1   Rd8   Rxd8  Kxd8  Kh1   Rg8   Re1  "
         "\n                       Kc8   Rd1  "},
        {-120, 1, 100000, "\n 3   -120  100k O-O!  "},
        {30997, -1, 9999499, "\n 3     M2 9999k O-O?  "},
        {-30996, 0, 10000000, "\n 3    -M2   10m O-O   "},
    };
    for (const auto& c : cases) {
        nodes = c.count;
        testing::internal::CaptureStdout();
        print_thinking(c.score, c.mark);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.substr(0, std::string(c.text).size()), c.text);
    }
    // Nothing for iterations up to the post level.
    iteration = 2;
    testing::internal::CaptureStdout();
    print_thinking(0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    iteration = 3;
    // The front end gets mate scores beyond 32000, and the moves without padding.
    xboard_mode = 1;
    nodes = 1234;
    pv_length[0] = 3;
    testing::internal::CaptureStdout();
    print_thinking(30997, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "3 32764 0 1234 O-O O-O-O Rd1\n");
    testing::internal::CaptureStdout();
    print_thinking(-30996, 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, 10), "3 -32763 0");

    // The log gets the console form of the line without its mate text, and never the
    // front end's form.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    log_stream = log;
    testing::internal::CaptureStdout();
    print_thinking(30997, 0);
    xboard_mode = 0;
    print_thinking(30997, 0);
    out = testing::internal::GetCapturedStdout();
    log_stream = nullptr;
    std::string logged = read_file(log);
    std::fclose(log);
    EXPECT_EQ(out, "3 32764 0 1234 O-O O-O-O Rd1\n\n 3     M2  1234 O-O    O-O-O Rd1  ");
    EXPECT_EQ(logged, "\n 3  1234 O-O    O-O-O Rd1  ");
}

TEST_F(SearchTest, MateDistances) {
    const struct {
        int score, n;
    } cases[] = {{30999, 1},   {30998, 1},   {30997, 2}, {30995, 3},  {-30998, -1},
                 {-30996, -2}, {-30997, -1}, {29999, 0}, {-29999, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(mate_distance(c.score), c.n) << c.score;
}

TEST_F(SearchTest, LogLineAfterTheSearch) {
    load("k7/8/2K5/8/8/8/8/7R w - -");
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    log_stream = log;
    auto saved = time_tick;
    time_tick = frozen_clock;  // the elapsed time reads 0
    search_to_depth(4);
    time_tick = saved;
    log_stream = nullptr;
    std::string text = read_file(log);
    std::fclose(log);
    EXPECT_EQ(text.substr(0, 14), "\n[think] et=0 ") << text;
    // two king moves lead to a mate in two; either may be chosen
    EXPECT_NE(text.find("  move=Kc6-"), std::string::npos) << text;
    EXPECT_NE(text.find("  score=30997\n"), std::string::npos) << text;
}

TEST_F(SearchTest, StoppedByTheClockPlaysTheMoveOfTheLastThinkingLine) {
    // With an exact time per move only the clock ends the search, always inside an
    // iteration. The speeds of the clock stop it at different points of a pass: after a
    // fail high, after a new best move inside the window, in a quiet stretch.
    const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    const char* closed = "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -";
    const char* rook_ending = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -";
    const char* opening = "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -";
    const struct {
        const char* fen;
        u32 nodes_per_ms;
    } cases[] = {{kiwipete, 200},   {closed, 90},  {closed, 100},
                 {rook_ending, 30}, {opening, 15}, {opening, 60}};
    struct ClockSwap {
        u32 (*saved)() = time_tick;
        ClockSwap() { time_tick = node_clock; }
        ~ClockSwap() { time_tick = saved; }
    } swap;
    xboard_mode = 1;
    post_level = 1;
    for (const auto& c : cases) {
        load(c.fen);
        nodes = 0;  // the clock reads 0 when the search starts
        nodes_per_ms = c.nodes_per_ms;
        set_exact(1);
        testing::internal::CaptureStdout();
        Move m = search_root();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(time_up, 1) << c.fen << " " << c.nodes_per_ms;
        // The first move of the last line, without its fail-high or fail-low mark.
        size_t start = out.size() < 2 ? 0 : out.rfind('\n', out.size() - 2) + 1;
        std::string last = out.substr(start);
        std::istringstream fields(last);
        std::string shown;
        for (int field = 0; field < 5; ++field) fields >> shown;
        if (!shown.empty() && (shown.back() == '!' || shown.back() == '?')) shown.pop_back();
        EXPECT_EQ(shown, move_to_san(m, true)) << c.fen << " " << c.nodes_per_ms << "\n" << out;
    }
}

TEST_F(SearchTest, SearchLeavesThePositionAsItWas) {
    const char* fens[] = {
        "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -",
        "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq c6",
        "8/P7/8/8/8/8/5k1p/7K w - -",
    };
    for (const char* fen : fens) {
        load(fen);
        u64 key = hash_key;
        int count = root_move_count;
        Move m = search_to_depth(6);
        EXPECT_NE(m, 0u);
        EXPECT_EQ(hash_key, key) << fen;
        EXPECT_EQ(root_move_count, count);
        const char* what = nullptr;
        EXPECT_TRUE(position_is_consistent(0, &what)) << fen << ": " << (what ? what : "");
        bool listed = false;
        for (int i = 0; i < root_move_count; ++i) listed |= root_moves[i].move == m;
        EXPECT_TRUE(listed) << fen;
    }
}

TEST_F(SearchTest, FixedDepthSearchIsDeterministic) {
    const char* fen = "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -";
    load(fen);
    Move first = search_to_depth(6);
    u32 first_nodes = nodes;
    int first_score = best_score;
    load(fen);
    EXPECT_EQ(search_to_depth(6), first);
    EXPECT_EQ(nodes, first_nodes);
    EXPECT_EQ(best_score, first_score);
}

TEST_F(SearchTest, SearchesAlongRandomGamesKeepThePosition) {
    // Mostly random games reach promotions, en passant, castling and long reversible
    // stretches; every search must return a legal move and restore the position.
#if defined(QUIRN_SANITIZE)
    const int games = 2, plies = 40;
#else
    const int games = 4, plies = 80;
#endif
    std::mt19937 rng(2024);
    qcd = 1;
    for (int g = 0; g < games; ++g) {
        load(START_FEN);
        for (int ply = 0; ply < plies && root_move_count > 0; ++ply) {
            u64 key = hash_key;
            Move m = search_to_depth(3);
            ASSERT_EQ(hash_key, key) << "game " << g << " ply " << ply;
            const char* what = nullptr;
            ASSERT_TRUE(position_is_consistent(0, &what)) << (what ? what : "");
            bool listed = false;
            for (int i = 0; i < root_move_count; ++i) listed |= root_moves[i].move == m;
            ASSERT_TRUE(listed) << "game " << g << " ply " << ply;
            Move next = rng() % 4 == 0 ? m : root_moves[rng() % root_move_count].move;
            if (play_move(next) != 0) break;
        }
    }
}
