// The benchmark is the fingerprint of the search: with fixed depths the node count
// changes only when the search or the evaluation is changed on purpose. Update the
// pinned totals together with such a change and say so in its commit message.
#include <gtest/gtest.h>

#include <string>

#include "search/threads.h"
#include "search_fixture.h"
#include "shell/benchmark/bench.h"

namespace {

constexpr u32 BENCH_NODES = 5397938;      // the full benchmark
constexpr u32 SHORT_BENCH_NODES = 84135;  // two positions, four plies shallower

u32 frozen_clock() { return 123456; }

}  // namespace

TEST_F(SearchTest, BenchNodeTotalIsPinned) {
    testing::internal::CaptureStdout();
    run_bench_positions(2, 4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bench_nodes, SHORT_BENCH_NODES);
    EXPECT_EQ(out.substr(0, 10), "\nbench ** ") << out;
    // The benchmark searches on one thread, however many the engine runs.
    set_search_threads(3);
    testing::internal::CaptureStdout();
    run_bench_positions(2, 4);
    testing::internal::GetCapturedStdout();
    set_search_threads(1);
    EXPECT_EQ(bench_nodes, SHORT_BENCH_NODES);
#if !defined(QUIRN_SANITIZE)
    testing::internal::CaptureStdout();
    run_bench();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bench_nodes, BENCH_NODES);
    EXPECT_EQ(out.substr(0, 14), "\nbench ****** ") << out;
    EXPECT_LT(bench_ms, 60000);
    std::printf("bench: %llu nodes in %.0f ms\n", static_cast<unsigned long long>(bench_nodes),
                bench_ms);
#endif
    // The benchmark leaves the initial position, no depth limit and the post level.
    EXPECT_EQ(root_move_count, 20);
    EXPECT_EQ(board[4], W_KING);
    EXPECT_EQ(castle_rights[0], 15);
    EXPECT_EQ(time_control.max_depth, 999);
    EXPECT_EQ(post_level, 0);
}

TEST_F(SearchTest, BenchWithoutMeasurableTimeReportsARateOfZero) {
    auto saved = time_tick;
    time_tick = frozen_clock;
    post_level = 3;
    testing::internal::CaptureStdout();
    run_bench_positions(1, 8);
    std::string out = testing::internal::GetCapturedStdout();
    time_tick = saved;
    EXPECT_EQ(post_level, 3);  // restored
    std::string tail = "/0.00 = 0\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_NE(out.find(" n/s = " + std::to_string(bench_nodes) + "/"), std::string::npos) << out;
    EXPECT_EQ(bench_ms, 0);
}
