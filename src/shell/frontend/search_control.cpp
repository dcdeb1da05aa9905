#include "shell/frontend/search_control.h"

#include <algorithm>

#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "search/strength.h"
#include "search/threads.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"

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

Move search_move() {
    const int elo = playing_elo();
    if (elo == 0) return search_root();
    const StrengthLevel level = strength_level(elo);
    const SearchLimits asked = search_limits;
    const int helpers = search_with_helpers;
    // The budget of a search without a clock (pondering) is that of the clock set aside.
    const int move_ms = planned_move_ms(clock_kept ? kept_clock : time_control);
    search_limits.node_limit = std::min(search_limits.node_limit, level_budget(level, move_ms));
    search_limits.multi_pv = std::max(search_limits.multi_pv, level.lines);
    search_with_helpers = 0;  // the budget decides, not the threads
    const Move best = search_root();
    search_with_helpers = helpers;
    search_limits.node_limit = asked.node_limit;
    search_limits.multi_pv = asked.multi_pv;
    return choose_at_level(level, best);
}
