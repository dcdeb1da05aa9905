// The benchmark at reduced size, for tests that pin its node count.
#pragma once

// Runs the first `count` benchmark positions, each `depth_cut` plies shallower than in
// the full benchmark, with the output and bookkeeping of run_bench.
void run_bench_positions(int count, int depth_cut);
