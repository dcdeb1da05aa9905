#include "shell/frontend/search_control.h"

#include "search/root_search.h"
#include "search/search_stack.h"
#include "shell/records/time_control.h"

namespace {

// The clock's settings while a search runs without one.
TimeControl kept_clock;
bool clock_kept = false;

}  // namespace

void set_clock_aside(int max_depth) {
    if (!clock_kept) kept_clock = time_control;
    clock_kept = true;
    set_max_depth(max_depth);
    set_fixed_depth(MAX_PLY);
}

void restore_clock() {
    if (!clock_kept) return;
    clock_kept = false;
    // The clock readings that came meanwhile ("time", "otim") are kept; the mode and the
    // limits come back.
    TimeControl& tc = time_control;
    tc.mode = kept_clock.mode;
    tc.fixed_depth = kept_clock.fixed_depth;
    tc.max_depth = kept_clock.max_depth;
}

void start_clock_now() {
    allocate_time();
    time_control.node_base = searched_nodes();
}

void move_now() { request_stop(); }
