// The engine's options, defined once: their names, types, ranges and defaults, what a
// change does, and which front ends offer them. UCI's "option" lines, xboard's "feature
// option" lines and the keys of quirn.ini are views of this one table, so a setting has
// the same range and the same refusals in every mode.
#pragma once

#include <cstddef>

enum OptionType { OPTION_SPIN, OPTION_CHECK, OPTION_COMBO, OPTION_BUTTON, OPTION_STRING };

// The front ends that offer an option. xboard has commands of its own for some settings
// (memory, cores, hard and easy): those options are UCI's only.
enum : unsigned {
    FOR_UCI = 1,
    FOR_XBOARD = 2,
    FOR_BOTH = FOR_UCI | FOR_XBOARD,
};

// How quirn.ini reads an option's key (the option's name in any case).
enum IniRule {
    INI_NONE,      // not a key of the file
    INI_CLAMPED,   // the number is clamped to the option's range
    INI_NO_UPPER,  // a number below the range is ignored; there is no upper bound
};

struct EngineOption {
    const char* name;
    OptionType type;
    int min, max;                // a spin's range; a check is 0 .. 1, a combo 0 .. choices - 1
    const char* const* choices;  // a combo's names, max + 1 of them
    unsigned front_ends;
    IniRule ini;
    int (*value)();  // the value now, which the front ends show as the default
    void (*set)(int value);
    // A string option (a file name): its text now, and the setter, which returns null when
    // it takes the text and otherwise why not ("cannot be opened: ...").
    const char* (*text)() = nullptr;
    const char* (*set_text)(const char* text) = nullptr;
};

extern const EngineOption ENGINE_OPTIONS[];
extern const std::size_t ENGINE_OPTION_COUNT;

// The option of that name (any case, as the front ends send it) offered by one of the
// front ends, or null.
const EngineOption* find_option(const char* name, unsigned front_end);

// The words in which a front end writes a check's values.
struct CheckWords {
    const char* on;
    const char* off;
};
constexpr CheckWords UCI_CHECK_WORDS = {"true", "false"};
constexpr CheckWords XBOARD_CHECK_WORDS = {"1", "0"};

// The value of an option from its text, or false when the text is none of its values: a
// whole number in the range, a check's word in any case, a combo's name in any case.
bool read_option_value(const EngineOption& option, const char* text, const CheckWords& words,
                       int* value);
// Why a text is no value of the option, as the front ends report it: "qcd takes a whole
// number from 0 to 64, not 65".
void option_refusal(const EngineOption& option, const char* text, const CheckWords& words,
                    char* out, std::size_t size);

// The settings the options set that belong to no other module.
extern int own_book;        // 1: the engine answers from its opening book
extern int ponder_option;   // UCI's "Ponder": the front end may send "go ponder"
extern int move_overhead;   // UCI: milliseconds kept back from the clock for the GUI
extern int hash_requested;  // the table size last asked for, in MB
extern int limit_strength;  // UCI_LimitStrength: 1 plays at the rating of UCI_Elo
extern int strength_elo;    // UCI_Elo

// Sets the polyglot book file in use (empty or "<empty>": the built-in book); null on
// success, else why the file is refused (the book in use stays).
const char* set_book_file(const char* path);

// The rating the engine plays at: UCI_Elo while UCI_LimitStrength is on, else 0 (full
// strength).
int playing_elo();
// Sets the playing rating as quirn.ini and the console do: 0 is full strength, another
// number is clamped to the range of UCI_Elo and turns the limit on.
void set_playing_elo(int elo);

// Options whose change takes effect at the next search, because it rebuilds tables or
// starts threads: the table size and the search threads. Called between searches; returns
// false when the table got less than was asked for (hash then holds what it got). Ends
// the process with status 1, after the front end's line `failure`, when not even the
// pawn table can be had.
bool apply_pending_options(const char* failure);
// Each front end starts a session from the options' start values (a process may run
// several sessions in the tests): the table size asked for is the one obtained.
void reset_session_options();
// The megabytes the engine's tables take besides the transposition table, with this many
// search threads: what xboard's "memory" leaves for the table.
int other_tables_mb(int search_threads);
