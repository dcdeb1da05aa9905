/*
 * Runs the built-in positions one after another on the main thread, adds up their nodes and
 * milliseconds, then prints the rate and leaves both totals in globals. post_level and
 * search_with_helpers are overridden meanwhile and put back near the end, so an early return in
 * between would leave them changed.
 */
#include "shell/bench.h"

#include "board/types.h"
#include "search/root_search.h"
#include "search/threads.h"
#include "shell/fen.h"
#include "shell/io.h"
#include "shell/loop_state.h"
#include "shell/time_control.h"

u64 bench_nodes = 0;
double bench_ms = 0;

namespace {

struct BenchPosition {
    const char* fen;
    int depth;
};

constexpr BenchPosition BENCH_POSITIONS[6] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 10},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 13},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 10},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 9},
};

}  // namespace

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
    // A count above 6 is cut to the table's size; zero or less searches nothing and reports a rate
    // of 0.
    for (int i = 0; i < count && i < 6; ++i) {
        set_position(BENCH_POSITIONS[i].fen);
        print_raw("*");
        // A depth_cut of 2 searches the depth-13 position to 11 and the depth-9 one to 7.
        set_fixed_depth(BENCH_POSITIONS[i].depth - depth_cut);
        u32 start = time_tick();
        search_root();
        u32 stop = time_tick();
        total_nodes += nodes;
        // Unsigned subtraction survives one wrap of the 32-bit tick: from 4294967290 to 10 gives
        // 16.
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
    // The position set before the benchmark is not brought back.
    set_position(START_FEN);
}

void run_bench() { run_bench_positions(6, 0); }
