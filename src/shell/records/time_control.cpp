#include "shell/records/time_control.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "board/position.h"
#include "search/root_search.h"
#include "shell/records/clock.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

TimeControl time_control;
std::uint32_t (*time_tick)() = tick_ms;
int stop_requested = 0;
void (*search_listener)() = nullptr;
void (*search_start_hook)() = nullptr;

namespace {

using i64 = std::int64_t;

// The longest time any clock field can hold, in seconds, so that its milliseconds fit.
constexpr i64 MAX_SECONDS = INT32_MAX / 1000;

std::int32_t saturate(i64 value) {
    return std::int32_t(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
}

// Milliseconds that passed since a tick, in 32-bit tick arithmetic.
i64 since(std::uint32_t now, std::uint32_t start) { return i64(std::uint32_t(now - start)); }

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed decimal number at *p, skipping white space first. The value
// saturates at a billion in either direction instead of overflowing. On success *p moves
// past the digits; without digits nothing is read and false is returned.
bool read_number(const char*& p, i64& value) {
    constexpr i64 LIMIT = 1000000000;
    const char* s = p;
    while (is_space(*s)) ++s;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    if (!is_digit(*s)) return false;
    i64 v = 0;
    for (; is_digit(*s); ++s) v = std::min(LIMIT, v * 10 + (*s - '0'));
    value = negative ? -v : v;
    p = s;
    return true;
}

// Reads seconds with up to three decimals (0.1, 2, 1.25) as milliseconds; further
// decimals are dropped. At least one digit must be there, before or after the point.
bool read_milliseconds(const char*& p, i64& ms) {
    const char* s = p;
    while (is_space(*s)) ++s;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    if (!is_digit(*s) && !(*s == '.' && is_digit(s[1]))) return false;
    i64 seconds = 0;
    read_number(s, seconds);  // the whole seconds, if any
    i64 fraction = 0;
    if (*s == '.') {
        ++s;
        for (i64 scale = 100; is_digit(*s); ++s, scale /= 10) fraction += (*s - '0') * scale;
    }
    ms = seconds * 1000 + fraction;
    if (negative) ms = -ms;
    p = s;
    return true;
}

// Reads a base time: whole minutes, or minutes:seconds. The result is in seconds.
bool read_base_time(const char*& p, i64& seconds) {
    i64 minutes;
    if (!read_number(p, minutes)) return false;
    seconds = minutes * 60;
    if (*p == ':' && is_digit(p[1])) {
        ++p;
        i64 extra;
        read_number(p, extra);
        seconds += minutes < 0 ? -extra : extra;
    }
    return true;
}

void set_per_move(int mode, int n) {
    time_control.mode = mode;
    time_control.move_time = n <= 0 ? 1 : n;
    time_control.exact_ms = saturate(i64(time_control.move_time) * 1000);
}

// The number of a "time" or "otim" command; text without a number reads as 0.
i64 centiseconds(const char* text) {
    i64 value = 0;
    read_number(text, value);
    return value;
}

}  // namespace

void set_seconds(int n) { set_per_move(TM_SECONDS, n); }

void set_exact(int n) { set_per_move(TM_EXACT, n); }

void set_exact_ms(int ms) {
    time_control.mode = TM_EXACT;
    time_control.exact_ms = ms < 1 ? 1 : ms;
    time_control.move_time = time_control.exact_ms / 1000;
}

void set_front_end_clock(const FrontEndClock& clock) {
    TimeControl& tc = time_control;
    // The front end keeps the clocks: nothing is charged between its readings.
    tc.clock_state = CLOCK_IDLE;
    tc.own_time = clock.own_ms;
    tc.opp_time = clock.opp_ms;
    tc.increment = std::max(clock.increment_ms, 0);
    tc.base_time = std::clamp<std::int32_t>(clock.base_s, 0, std::int32_t(MAX_SECONDS));
    if (clock.moves_to_go > 0) {
        tc.mode = TM_MOVES_PER_CONTROL;
        tc.moves_left = clock.moves_to_go;
        tc.control_moves = std::max(clock.control_moves, clock.moves_to_go);
        tc.move_time = tc.base_time / tc.control_moves;
    } else {
        tc.mode = TM_INCREMENTAL;
        tc.control_moves = tc.moves_left = 0;
        tc.move_time = tc.base_time / 60;
    }
}

void set_max_depth(int n) { time_control.max_depth = n <= 0 ? 999 : n; }

void set_fixed_depth(int n) {
    time_control.mode = TM_FIXED_DEPTH;
    time_control.fixed_depth = n < 2 ? 1 : n;
}

void set_level(const char* text) {
    TimeControl& tc = time_control;
    // A field that cannot be read keeps its value; reading stops at the first failure.
    i64 moves = tc.control_moves;
    i64 base = tc.base_time;       // seconds
    i64 increment = tc.increment;  // milliseconds
    const char* p = text;
    if (read_number(p, moves) && read_base_time(p, base)) read_milliseconds(p, increment);

    // Values below 1 become 0; every time is kept small enough for its milliseconds.
    moves = moves < 1 ? 0 : moves;
    base = std::clamp<i64>(base, 0, MAX_SECONDS);
    increment = std::clamp<i64>(increment, 0, MAX_SECONDS * 1000);
    tc.control_moves = std::int32_t(moves);
    tc.increment = std::int32_t(increment);

    if (base == 0 && increment == 0) {
        // No clock at all: two seconds per move, clocks untouched.
        tc.mode = TM_SECONDS;
        tc.move_time = 2;
        tc.base_time = 0;
        return;
    }
    tc.clock_state = CLOCK_IDLE;
    tc.base_time = std::int32_t(base);
    if (moves > 0) {
        tc.moves_left = tc.control_moves;
        tc.mode = TM_MOVES_PER_CONTROL;
        tc.move_time = std::int32_t(base / moves);
    } else {
        tc.mode = TM_INCREMENTAL;
        tc.move_time = std::int32_t(base / 60);
    }
    tc.own_time = tc.opp_time = std::int32_t(base * 1000);
}

namespace {

// A clock reading from the front end (centiseconds) replaces our estimate of that clock,
// which the log shows beside it; a running clock restarts from now.
void set_clock(const char* text, std::int32_t& time, std::uint32_t& start, bool running,
               const char* tag) {
    const i64 number = centiseconds(text);
    const std::uint32_t now = time_tick();
    i64 estimate = time;
    if (running) estimate -= since(now, start);
    if (log_stream != nullptr)
        log_line(log_stream, "[%s] gui=%d  est=%d", tag, saturate(number), saturate(estimate / 10));
    time = saturate(number * 10);
    start = now;
}

}  // namespace

void set_own_time(const char* text) {
    TimeControl& tc = time_control;
    set_clock(text, tc.own_time, tc.own_start, tc.clock_state == CLOCK_OWN, "time");
}

void set_opp_time(const char* text) {
    TimeControl& tc = time_control;
    set_clock(text, tc.opp_time, tc.opp_start, tc.clock_state == CLOCK_OPP, "otim");
}

void reset_clock() { time_control.clock_state = CLOCK_IDLE; }

namespace {

// A side has moved: unless the clocks stood still, its clock is charged the time it ran
// since `start` and gains the increment. Then the other side's clock runs, from now.
void hand_over(std::int32_t& time, std::uint32_t start, int next_state) {
    TimeControl& tc = time_control;
    const std::uint32_t now = time_tick();
    if (tc.clock_state != CLOCK_IDLE)
        time = saturate(i64(time) - since(now, start) + i64(tc.increment));
    tc.clock_state = next_state;
    tc.own_start = now;
    tc.opp_start = now;
}

}  // namespace

void turn_start() { hand_over(time_control.opp_time, time_control.opp_start, CLOCK_OWN); }

void turn_end() {
    TimeControl& tc = time_control;
    hand_over(tc.own_time, tc.own_start, CLOCK_OPP);
    if (tc.mode != TM_MOVES_PER_CONTROL) return;
    if (tc.moves_left - 1 > 0) {
        --tc.moves_left;
    } else {
        // The control is complete: a new one begins with its full time on both clocks.
        tc.moves_left = tc.control_moves;
        tc.own_time = saturate(i64(tc.own_time) + i64(tc.base_time) * 1000);
        tc.opp_time = saturate(i64(tc.opp_time) + i64(tc.base_time) * 1000);
    }
}

namespace {

struct MoveTimes {
    i64 remain;  // the engine's time after the safety margin
    i64 soft;
    i64 hard;
};

// The limits of a search that starts now, on the clock as it reads now (the engine's
// running time already charged).
MoveTimes move_times(const TimeControl& tc) {
    // What is left after the safety margin; never negative.
    const i64 remain = std::max<i64>(0, i64(tc.own_time) - i64(tsf) * 1000);
    const i64 half = remain / 2;

    // All sums in 64 bits: "sec" or "st" with a huge number must not overflow.
    i64 soft = 0;
    i64 hard = 0;
    switch (tc.mode) {
        case TM_FIXED_DEPTH:
            return {remain, 0, 0};
        case TM_SECONDS:
            soft = i64(tc.move_time) * 750;
            hard = i64(tc.move_time) * 2250;
            break;
        case TM_EXACT:
            // Soft above hard: the search always runs to the exact time less a margin
            // of 150 ms, or of a quarter of a time shorter than 600 ms.
            soft = i64(tc.exact_ms) * 4;
            hard = tc.exact_ms - std::min<i64>(150, tc.exact_ms / 4);
            break;
        case TM_INCREMENTAL: {
            // The base time's sixtieth per move, in milliseconds: in whole seconds a game
            // shorter than a minute would get no share at all.
            const i64 share = i64(tc.base_time) * 1000 / 60;
            soft = i64(tc.increment) + std::min(remain / 10, share);
            hard = std::min(half, 3 * soft);
            break;
        }
        default: {
            // Moves per control: aim at the share of one move, within bounds of the average.
            // (in milliseconds: whole seconds would drop the half second of 40 moves in
            // 5 minutes)
            const i64 h =
                i64(tc.base_time) * 1000 / std::max(tc.control_moves, 1) + i64(tc.increment);
            const i64 l = tc.moves_left != 0 ? remain / tc.moves_left : h;
            i64 candidate;
            if (l < h) {
                soft = 4 * l / 5;
                candidate = 2 * soft;
            } else if (l > 3 * h) {
                soft = 3 * h;
                candidate = 12 * h;
            } else {
                soft = l;
                candidate = 3 * l;
            }
            // Near the end of a control keep a reserve for the last moves.
            if (tc.moves_left < 6) candidate = std::min(candidate, soft * (tc.moves_left / 2 + 1));
            hard = std::min(half, candidate);
            break;
        }
    }
    const bool on_the_clock = tc.mode == TM_INCREMENTAL || tc.mode == TM_MOVES_PER_CONTROL;
    i64 soft_floor = 150;
    i64 hard_floor = 300;
    if (on_the_clock) {
        // The floors never pass a fair share of the clock: what is left over the moves
        // still to play (those of this control, or the sixty an incremental game's base
        // is planned for), plus the increment. Fixed floors would spend a fast game's
        // clock in its first moves: with 40 moves in 10 seconds, 300 ms a move runs out
        // before the control ends; at 1 second plus 0.01 the first ten moves took the
        // whole clock and the rest were played on a few milliseconds each.
        const i64 moves = tc.mode == TM_MOVES_PER_CONTROL ? std::max(tc.moves_left, 1) : 60;
        const i64 fair = std::max<i64>(tc.own_time, 0) / moves + i64(tc.increment);
        soft_floor = std::min(soft_floor, fair);
        hard_floor = std::min(hard_floor, fair);
    }
    soft = std::max(soft, soft_floor);
    // An exact time is kept even when it is shorter than the floor.
    if (tc.mode != TM_EXACT) hard = std::max(hard, hard_floor);
    if (on_the_clock) {
        // The floors must not outlast the clock: keep a reserve for the answer to travel
        // to the front end, and never plan beyond what is left.
        // On a nearly empty clock the reserve would leave nothing: a quarter of it then.
        const i64 clock = std::max<i64>(tc.own_time, 0);
        hard = std::min(hard, std::max(clock - 30 - clock / 20, clock / 4));
        if (tc.mode == TM_INCREMENTAL && tc.increment == 0) {
            // Sudden death: nothing comes back after a move, so a move aims at a fortieth
            // of the clock and takes a fifty-fifth at most (the aim never passes the
            // limit). The clock then shrinks by a fraction per move instead of draining at
            // the floors' fixed rate. A fifty-fifth is the largest share with which a
            // ten-second game lasts 200 moves even when every search runs to this limit
            // and every answer takes 5 ms more to reach the front end; an eighth ran such a
            // game out at move 47.
            hard = std::min(hard, clock / 55);
            soft = std::min(soft, clock / 40);
        }
        hard = std::max<i64>(hard, 1);
        soft = std::min(soft, hard);
    }
    return {remain, soft, hard};
}

}  // namespace

int planned_move_ms(const TimeControl& tc) {
    const MoveTimes times = move_times(tc);  // no limits without a clock
    // An exact time runs to its hard limit; otherwise the search aims at the soft one.
    return saturate(tc.mode == TM_EXACT ? times.hard : times.soft);
}

void allocate_time() {
    if (search_start_hook) search_start_hook();
    TimeControl& tc = time_control;
    const std::uint32_t now = time_tick();
    time_up = 0;
    stop_requested = 0;
    tc.search_start = now;
    tc.node_base = 0;

    const std::uint32_t now2 = time_tick();
    if (tc.clock_state == CLOCK_OWN) {
        tc.own_time = saturate(i64(tc.own_time) - since(now2, tc.own_start));
        tc.own_start = now2;
    }
    if (tc.mode == TM_FIXED_DEPTH) return;
    const MoveTimes times = move_times(tc);
    tc.soft_limit = saturate(times.soft);
    tc.hard_limit = saturate(times.hard);
    if (log_stream != nullptr)
        log_line(log_stream, "[clock] mv num=%d tm mode=%d remain=%d allow=%d abort=%d",
                 move_number, tc.mode, saturate(times.remain / 10), tc.soft_limit / 10,
                 tc.hard_limit / 10);
}

int check_time() {
    if (search_listener) search_listener();
    const TimeControl& tc = time_control;
    const int spent = elapsed();
    // Without a clock, and in the root's preliminary pass, only a stop request stops.
    if (tc.mode == TM_FIXED_DEPTH || in_preliminary_pass) {
        if (stop_requested) time_up = 1;
        return spent;
    }
    if (spent > tc.hard_limit)
        time_up = 1;
    else if (spent > tc.soft_limit)
        time_up = root_unstable == 0 ? 1 : 0;
    else
        time_up = 0;
    time_up |= stop_requested;
    return spent;
}

void request_stop() {
    stop_requested = 1;
    time_up = 1;
}

int elapsed() {
    const TimeControl& tc = time_control;
    if (tc.nps > 0) {
        const std::uint64_t n = searched_nodes();
        const std::uint64_t counted = n > tc.node_base ? n - tc.node_base : 0;
        return saturate(i64(std::min<std::uint64_t>(counted, INT64_MAX / 1000) * 1000 / tc.nps));
    }
    return std::int32_t(time_tick() - tc.search_start);
}

void set_nps(long long n) { time_control.nps = n > 0 ? n : 0; }
