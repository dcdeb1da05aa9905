#include "shell/benchmark/bench.h"

#include "board/types.h"
#include "search/root_search.h"
#include "search/threads.h"
#include "shell/benchmark/bench_positions.h"
#include "shell/loop/loop_state.h"
#include "shell/records/fen.h"
#include "shell/records/time_control.h"
#include "shell/startup/io.h"

u64 bench_nodes = 0;
double bench_ms = 0;

void run_bench_positions(int count, int depth_cut) {
    set_max_depth(999);
    int saved_post = post_level;
    post_level = 0;
    // One thread, so that the node count is the same on every machine and every run.
    int saved_helpers = search_with_helpers;
    search_with_helpers = 0;
    print_line("bench ");
    u64 total_nodes = 0;
    double total_ms = 0;
    for (int i = 0; i < count && i < BENCH_POSITION_COUNT; ++i) {
        set_position(BENCH_POSITIONS[i].fen);
        print_raw("*");
        set_fixed_depth(BENCH_POSITIONS[i].depth - depth_cut);
        u32 start = time_tick();
        search_root();
        u32 stop = time_tick();
        total_nodes += nodes;
        total_ms += double(u32(stop - start));
    }
    double seconds = total_ms / 1000;
    // A run too fast for the clock reports a rate of 0 rather than dividing by zero.
    u32 rate = seconds > 0 ? u32(double(total_nodes) / seconds) : 0;
    print_raw(" n/s = %llu/%.2f = %u\n", static_cast<unsigned long long>(total_nodes), seconds,
              rate);
    bench_nodes = total_nodes;
    bench_ms = total_ms;
    post_level = saved_post;
    search_with_helpers = saved_helpers;
    set_position(START_FEN);
}

void run_bench() { run_bench_positions(6, 0); }
