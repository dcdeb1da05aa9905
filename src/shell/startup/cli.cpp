#include "shell/startup/cli.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "search/tt.h"
#include "shell/benchmark/bench.h"
#include "shell/benchmark/perft.h"
#include "shell/records/fen.h"
#include "shell/settings/settings.h"
#include "shell/startup/startup.h"

namespace {

// Status for a usage error or bad input on the command line (EX_USAGE).
constexpr int STATUS_USAGE = 64;

const char* const USAGE =
    "usage: quirn                       start the engine (console, xboard or UCI)\n"
    "       quirn --perft DEPTH [FEN]   count the leaves of the legal move tree\n"
    "       quirn --bench | bench       run the benchmark\n"
    "       quirn --help                this text\n"
    "       quirn --version             the version string\n";

// A depth of 0..64 written as plain decimal digits.
bool read_depth(const char* text, int* depth) {
    if (!text || !*text || std::strlen(text) > 2) return false;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    if (value > 64) return false;
    *depth = value;
    return true;
}

// Tables the command-line modes need, made as start-up makes them, without its banner;
// leaves the initial position set up.
void prepare_tables() {
    if (!alloc_attack_tables() || tt_alloc() != 0) {
        std::fprintf(stderr, "ERROR:  Memory allocation failed.\n");
        std::exit(1);
    }
    init_engine();
}

// Gives the tables back, so that a memory checker finds nothing left at the end.
int release_tables(int status) {
    free_attack_tables();
    tt_free();
    return status;
}

int run_perft(int argc, char** argv) {
    int depth = 0;
    if (argc < 3 || argc > 4 || !read_depth(argv[2], &depth)) {
        std::fputs(USAGE, stderr);
        return STATUS_USAGE;
    }
    prepare_tables();
    if (argc == 4 && !set_counting_position(argv[3])) {
        std::fprintf(stderr, "%s\n", fen_error);
        return release_tables(STATUS_USAGE);
    }
    auto start = std::chrono::steady_clock::now();
    u64 total = perft_divide(depth);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "time %.3f s, %.0f leaf nodes per second\n", seconds,
                 seconds > 0 ? double(total) / seconds : 0.0);
    return release_tables(0);
}

// The benchmark as the "bench" command runs it, without the press-Enter prompt, and a
// last line that testing frameworks parse.
int run_bench_command() {
    prepare_tables();
    run_bench();
    u32 rate = bench_ms > 0 ? u32(double(bench_nodes) * 1000.0 / bench_ms) : 0;
    std::printf("%llu nodes %u nps\n", static_cast<unsigned long long>(bench_nodes), rate);
    return release_tables(0);
}

}  // namespace

int run_quirn(int argc, char** argv) {
    if (argc <= 1) return run_engine();
    const char* option = argv[1];
    if (std::strcmp(option, "--perft") == 0) return run_perft(argc, argv);
    if (std::strcmp(option, "--bench") == 0 || std::strcmp(option, "bench") == 0)
        return run_bench_command();
    if (std::strcmp(option, "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
        std::printf("%s\n", VERSION_STRING);
        return 0;
    }
    std::fputs(USAGE, stderr);
    return STATUS_USAGE;
}
