// The benchmark: six fixed positions searched to fixed depths, nodes per second.
#pragma once

#include "board/types.h"

// Runs the benchmark with its output lines and keeps its totals in bench_nodes and
// bench_ms.
void run_bench();
// The benchmark at reduced size, for tests that pin its node count: the first `count`
// positions, each `depth_cut` plies shallower than in the full benchmark, with the
// output and bookkeeping of run_bench.
void run_bench_positions(int count, int depth_cut);
extern u64 bench_nodes;  // node total of the last run
extern double bench_ms;  // time total of the last run in milliseconds
