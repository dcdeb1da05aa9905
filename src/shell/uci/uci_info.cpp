/*
 * Turns a line of play and the search's counters into one UCI info line, timed from a shared start
 * tick. The clock has to be started before a search, or its time and speed would count from an
 * earlier one.
 */
#include "shell/uci/uci_info.h"

#include <cstdio>

#include "search/root_search.h"
#include "search/tt.h"
#include "shell/records/clock.h"
#include "shell/records/notation.h"
#include "shell/startup/io.h"

namespace {

std::uint32_t info_start = 0;

// Room for the words before the moves and a principal variation of PV_SIZE moves (a
// coordinate move has at most five characters and a blank before it).
constexpr int INFO_LINE_SIZE = 256 + 6 * PV_SIZE;

}  // namespace

void start_info_clock() { info_start = tick_ms(); }

int info_time() { return int(tick_ms() - info_start); }

void print_info(const PvLine& line, int k) {
    const int ms = info_time();
    const unsigned long long count = searched_nodes();
    // Nodes per second: 50000 nodes in 250 ms give 200000. While the time still reads 0 ms the
    // rate is 0, which avoids dividing by zero.
    const unsigned long long rate = ms > 0 ? count * 1000 / unsigned(ms) : 0;
    const int mate = mate_distance(line.score);
    const char* bound = line.bound == BOUND_LOWER   ? " lowerbound"
                        : line.bound == BOUND_UPPER ? " upperbound"
                                                    : "";
    char text[INFO_LINE_SIZE];
    int length = std::snprintf(
        text, sizeof text,
        "info depth %d seldepth %d multipv %d score %s %d%s nodes %llu nps %llu hashfull %d "
        "time %d pv",
        line.depth, sel_depth > line.depth ? sel_depth : line.depth, k, mate ? "mate" : "cp",
        mate ? mate : line.score, bound, count, rate, tt_hashfull(), ms);
    // Another move is added only while nine bytes or more are free; a blank, five characters and
    // the final zero need seven.
    for (int i = 0; i < line.length && length < int(sizeof text) - 8; ++i)
        length +=
            std::snprintf(text + length, sizeof text - length, " %s", move_to_coord(line.moves[i]));
    print_line("%s", text);
}
