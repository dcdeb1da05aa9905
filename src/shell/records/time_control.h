// Time control: turns the clock commands of the console and the xboard protocol into
// a soft and a hard limit for each search, and keeps an estimate of both clocks.
#pragma once

#include <cstdint>

// Time modes.
enum : int {
    TM_FIXED_DEPTH = 1,        // no clock: stop after fixed_depth iterations (benchmark)
    TM_SECONDS = 2,            // about move_time seconds per move
    TM_EXACT = 3,              // exactly move_time seconds per move
    TM_INCREMENTAL = 4,        // whole game on the clock plus an increment per move
    TM_MOVES_PER_CONTROL = 5,  // control_moves moves in base_time, then a new control
};

// Clock states.
enum : int {
    CLOCK_IDLE = 0,
    CLOCK_OWN = 1,  // the engine's clock runs
    CLOCK_OPP = 2,  // the opponent's clock runs
};

// Ticks are milliseconds as an unsigned 32-bit count that may wrap; differences are
// taken in 32-bit arithmetic.
struct TimeControl {
    std::int32_t mode = TM_SECONDS;
    std::int32_t clock_state = CLOCK_IDLE;
    std::int32_t own_time = 0;       // ms left on the engine's clock
    std::uint32_t own_start = 0;     // tick from which the engine's running time counts
    std::int32_t opp_time = 0;       // ms left on the opponent's clock
    std::uint32_t opp_start = 0;     // tick from which the opponent's running time counts
    std::int32_t control_moves = 0;  // moves per control
    std::int32_t moves_left = 0;     // moves still to play in this control
    std::int32_t base_time = 0;      // seconds per control
    // Seconds: per move in modes 2 and 3, base_time / control_moves in mode 5,
    // base_time / 60 in mode 4.
    std::int32_t move_time = 2;
    std::int32_t increment = 0;      // ms added per move (xboard sends fractions of a second)
    std::int32_t fixed_depth = 0;    // iteration limit of mode 1
    std::int32_t max_depth = 999;    // depth limit of "sd"
    std::uint32_t search_start = 0;  // tick at which the current search began
    std::int32_t soft_limit = 0;     // ms after which the search may stop
    std::int32_t hard_limit = 0;     // ms after which the search must stop
    std::int32_t exact_ms = 0;       // mode 3: the exact time per move in ms
    // xboard's "nps": the search's time is its node count at this many nodes a second
    // (0: the clock's own time), counted from node_base.
    std::int64_t nps = 0;
    std::uint64_t node_base = 0;
};

extern TimeControl time_control;

// The tick source of all time keeping; tests may point it at a fake clock.
extern std::uint32_t (*time_tick)();

// "sec n": about n seconds per move (1 if n <= 0).
void set_seconds(int n);
// "st n": exactly n seconds per move (1 if n <= 0).
void set_exact(int n);
// "sd n": never search deeper than n (999 if n <= 0).
void set_max_depth(int n);
// Benchmark: stop after n iterations, no clock (at least 1).
void set_fixed_depth(int n);
// "level moves base increment"; base in minutes or as minutes:seconds, the increment in
// seconds with up to three decimals.
void set_level(const char* text);
// Exactly ms milliseconds per move (a front end's movetime; at least 1).
void set_exact_ms(int ms);
// A clock as a front end sends it with every move (UCI's go), and what the engine knows of
// the control it belongs to.
struct FrontEndClock {
    int own_ms;         // the engine's time
    int opp_ms;         // the opponent's time
    int increment_ms;   // added to the engine's clock after each of its moves
    int moves_to_go;    // moves until the next control; 0: the clock is for the whole game
    int control_moves;  // moves per control (with moves to go)
    int base_s;         // the time of one control, or of the game, in seconds
};
// Sets mode 5 with moves to go, else mode 4, as "level", "time" and "otim" would.
void set_front_end_clock(const FrontEndClock& clock);
// "time cs": the engine's remaining time in centiseconds.
void set_own_time(const char* text);
// "otim cs": the opponent's remaining time in centiseconds.
void set_opp_time(const char* text);
// Stops both clocks.
void reset_clock();
// The engine's turn begins: charges the opponent's clock. Modes 4 and 5 only.
void turn_start();
// The engine's move is made: charges its clock and counts the move. Modes 4 and 5 only.
void turn_end();

// Start of every search: clears time_up, sets search_start and the two limits.
void allocate_time();
// The milliseconds a search that started now would aim at on this clock (the soft limit,
// or the exact time of a fixed time per move); 0 without a clock.
int planned_move_ms(const TimeControl& tc);
// Called first by allocate_time, when set: a test harness that drives the engine
// in-process bounds every search there (a node limit), whatever the commands asked for.
extern void (*search_start_hook)();
// During the search: lets the shell act on the input that cannot wait, then updates
// time_up and returns the elapsed search time in ms.
int check_time();
// Milliseconds since the current search began: on the clock, or from the node count
// under a node rate.
int elapsed();
// "nps n": the search counts its time as nodes, n a second; 0 (or less) counts time again.
void set_nps(long long n);

// A stop asked for by a command (stop, move now) or a search limit rather than by the
// clock; check_time keeps time_up set while it is. Cleared at the start of each search.
extern int stop_requested;
void request_stop();

// Called by check_time before it looks at the clock, when set: the shell takes the input
// lines that must act during a search (stop, move now, quit) and acts on them.
extern void (*search_listener)();
