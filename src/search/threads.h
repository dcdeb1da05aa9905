// The search threads. The main thread runs the root search: it keeps the clock, talks
// to the front end and decides the move. Helper threads search the same root position
// at the same time, each on its own copy of the position with its own search tables;
// all of them share the transposition table, and that is how a helper's work reaches
// the main thread. Helpers are started when the number of threads is set, sleep between
// searches, and stop within about a thousand nodes when the main thread's search ends.
#pragma once

#include <atomic>
#include <cstddef>

#include "board/position.h"
#include "board/types.h"

// The most search threads the engine runs, the main thread included.
constexpr int MAX_SEARCH_THREADS = 256;

// 0 on the main thread; helper k (1, 2, ...) has k.
extern constinit thread_local int thread_index;

// Set by the main thread when its search ends; every helper ends its search at its
// next look at it.
extern std::atomic<bool> helpers_stop;

// 0: searches run on the main thread alone, whatever the number of threads (the
// benchmark's node count must not depend on it). 1 by default.
extern int search_with_helpers;

// The number of threads the machine runs at once (at least 1).
int hardware_threads();
// The bytes of the search tables each thread has of its own: move buffer and principal
// variations, history, pawn table.
std::size_t thread_tables_bytes();
// The number of search threads, the main thread included.
int search_threads();
// Stops and joins the helpers, then starts n - 1 new ones, n clamped to
// 1 .. min(hardware_threads(), MAX_SEARCH_THREADS). A helper that cannot be started or
// cannot allocate its tables is left out. Only between searches.
void set_search_threads(int n);

// What a helper searches: the main thread's root position and its root list, ordered by
// the preliminary pass, with that pass's best score.
struct HelperStart {
    PositionCopy position;
    MoveSlot root_list[MAX_MOVES];
    int root_count;
    int first_score;
    u32 tables_cleared;  // tt_clear_count when the search began
};

// Main thread: wakes every helper to search from start.
void start_helpers(const HelperStart& start);
// Main thread: stops the helpers and waits until every one of them sleeps again.
void stop_helpers();
// The nodes the helpers have searched since they started the current (or last) search.
u64 helper_nodes();

// Helper thread, where the main thread looks at the clock: shows its node count to the
// main thread and says whether the search must stop.
bool helper_must_stop(u64 nodes_so_far);
