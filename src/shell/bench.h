// The benchmark: six fixed positions searched to fixed depths, nodes per second.
#pragma once

#include "board/types.h"

// Runs the benchmark with its output lines; returns the node total and the time in ms.
void run_bench();
extern u32 bench_nodes;  // node total of the last run
extern double bench_ms;  // time total of the last run in milliseconds
