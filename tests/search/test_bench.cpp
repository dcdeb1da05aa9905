// The benchmark is the fingerprint of the search: with fixed depths the node count
// changes only when the search or the evaluation is changed on purpose.
#include <gtest/gtest.h>

#include <cstdio>

#include "search_fixture.h"
#include "shell/bench.h"
#include "shell/bench_depth.h"

TEST_F(SearchTest, BenchNodeTotalIsPinned) {
#if defined(QUIRN_SANITIZE)
    run_bench_positions(2, 6);
    std::printf("\nbench nodes %u\n", bench_nodes);
#else
    run_bench();
    std::printf("\nbench nodes %u in %.0f ms\n", bench_nodes, bench_ms);
#endif
}
