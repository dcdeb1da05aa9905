/*
 * Holds the engine's options as one table of rows, each with a name, type, range and functions
 * that get and set the value, so that lookup, parsing and refusal messages need no code per
 * option. A front end's text is matched to a row by find_option and checked by read_option_value;
 * the setters store what they are given without checking it. Setting the hash size or the thread
 * count also raises a flag, and apply_pending_options later does the costly work. The playing
 * strength is kept in two variables that playing_elo combines into one number.
 */
#include "shell/settings/options.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "board/attacks.h"
#include "board/castling.h"
#include "search/search_limits.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/frontend/input_monitor.h"
#include "shell/loop/loop_state.h"
#include "shell/records/book_answer.h"
#include "shell/records/polyglot_book.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/startup/startup.h"

int own_book = 1;
int ponder_option = 0;
int move_overhead = 10;
// The size the Hash option reports. It is kept apart from hash so that apply_pending_options can
// tell whether the table got the size asked for.
int hash_requested = 16;
int limit_strength = 0;
int strength_elo = 1500;

namespace {

// Raised by the setters and lowered once apply_pending_options takes up the work, so several
// changes between two searches cost one rebuild.
bool hash_pending = false;
bool threads_pending = false;

// Binds values that pass through read_option_value; a configuration line is held to the lower
// bound only, because the Hash row is marked INI_NO_UPPER.
constexpr int MAX_HASH_MB = 65536;
constexpr int MAX_MOVE_OVERHEAD = 5000;

// The option's value is an index into both arrays, so they must keep the same order, and the Style
// row's maximum must stay the last index.
constexpr const char* STYLE_NAMES[] = {"Normal", "Aggressive", "Conservative"};
constexpr int STYLE_VALUES[] = {STYLE_NORMAL, STYLE_AGGRESSIVE, STYLE_CONSERVATIVE};

// Turns the current style back into its index; a style not in the array reads as 0, "Normal".
int style_choice() {
    for (int i = 0; i < 3; ++i)
        if (style == STYLE_VALUES[i]) return i;
    return 0;
}

}  // namespace

// Returns null on success and otherwise the text of the problem, which read_config_file writes to
// the log.
const char* set_book_file(const char* path) {
    if (!*path || std::strcmp(path, "<empty>") == 0) {
        close_polyglot_book();
        return nullptr;
    }
    return open_polyglot_book(path) == BOOK_FILE_OK ? nullptr : polyglot_book_problem();
}

// The table size and the threads are set between searches and take effect at the next
// one (or at UCI's "isready"), when the table is rebuilt or the helpers are started.
const EngineOption ENGINE_OPTIONS[] = {
    {"Hash", OPTION_SPIN, 0, MAX_HASH_MB, nullptr, FOR_UCI, INI_NO_UPPER,
     [] { return hash_requested; },
     [](int v) {
         hash = hash_requested = v;
         hash_pending = true;
     }},
    {"Threads", OPTION_SPIN, 1, hardware_threads(), nullptr, FOR_UCI, INI_CLAMPED,
     [] { return threads; },
     [](int v) {
         threads = v;
         threads_pending = true;
     }},
    {"Clear Hash", OPTION_BUTTON, 0, 0, nullptr, FOR_BOTH, INI_NONE, nullptr,
     [](int) { tt_clear(); }},
    {"Ponder", OPTION_CHECK, 0, 1, nullptr, FOR_UCI, INI_NONE, [] { return ponder_option; },
     [](int v) { ponder_option = v; }},
    {"OwnBook", OPTION_CHECK, 0, 1, nullptr, FOR_BOTH, INI_NONE, [] { return own_book; },
     [](int v) { own_book = v; }},
    {"MultiPV", OPTION_SPIN, 1, MAX_MULTI_PV, nullptr, FOR_BOTH, INI_NONE,
     [] { return search_limits.multi_pv; }, [](int v) { search_limits.multi_pv = v; }},
    {"Style", OPTION_COMBO, 0, 2, STYLE_NAMES, FOR_BOTH, INI_NONE, style_choice,
     [](int v) { style = STYLE_VALUES[v]; }},
    {"qcd", OPTION_SPIN, 0, 64, nullptr, FOR_BOTH, INI_CLAMPED, [] { return qcd; },
     [](int v) { qcd = v; }},
    {"nad", OPTION_SPIN, 0, 64, nullptr, FOR_BOTH, INI_CLAMPED, [] { return nad / 12; },
     [](int v) { nad = v * 12; }},
    {"tsf", OPTION_SPIN, 0, 60, nullptr, FOR_BOTH, INI_CLAMPED, [] { return tsf; },
     [](int v) { tsf = v; }},
    // xboard's clock has tsf for the same purpose.
    {"Move Overhead", OPTION_SPIN, 0, MAX_MOVE_OVERHEAD, nullptr, FOR_UCI, INI_NONE,
     [] { return move_overhead; }, [](int v) { move_overhead = v; }},
    // The playing strength: UCI_Elo counts while UCI_LimitStrength is on (quirn.ini's and
    // the console's "elo" set both).
    {"UCI_LimitStrength", OPTION_CHECK, 0, 1, nullptr, FOR_BOTH, INI_NONE,
     [] { return limit_strength; }, [](int v) { limit_strength = v; }},
    {"UCI_Elo", OPTION_SPIN, MIN_ELO, MAX_ELO, nullptr, FOR_BOTH, INI_NONE,
     [] { return strength_elo; }, [](int v) { strength_elo = v; }},
    // A polyglot book file in place of the built-in book (empty: the built-in book);
    // OwnBook turns whichever is in use on and off. quirn.ini's "book" sets it too.
    {"BookFile", OPTION_STRING, 0, 0, nullptr, FOR_BOTH, INI_NONE, nullptr, nullptr,
     polyglot_book_path, set_book_file},
    {"BestBookMove", OPTION_CHECK, 0, 1, nullptr, FOR_BOTH, INI_NONE, [] { return best_book_move; },
     [](int v) { best_book_move = v; }},
    // Chess960: castling rights of any rook files, castling written as the king taking its
    // rook. xboard chooses the variant with its own command.
    {"UCI_Chess960", OPTION_CHECK, 0, 1, nullptr, FOR_UCI, INI_NONE, [] { return int(chess960); },
     [](int v) { chess960 = v != 0; }},
};
const std::size_t ENGINE_OPTION_COUNT = std::size(ENGINE_OPTIONS);

// A row that shares no bit with front_end is passed over, so its name counts as unknown there.
// Case is ignored.
const EngineOption* find_option(const char* name, unsigned front_end) {
    for (const EngineOption& o : ENGINE_OPTIONS)
        if ((o.front_ends & front_end) && strcasecmp(o.name, name) == 0) return &o;
    return nullptr;
}

// Writes *value only when it returns true. Buttons and strings have no number to read and give
// false.
bool read_option_value(const EngineOption& o, const char* text, const CheckWords& words,
                       int* value) {
    switch (o.type) {
        case OPTION_SPIN: {
            // Read wide so that a huge number meets the range check before it is narrowed:
            // 4294967297 cut to 32 bits would pass as 1.
            long long v;
            if (!read_integer(text, &v) || v < o.min || v > o.max) return false;
            *value = int(v);
            return true;
        }
        case OPTION_CHECK:
            if (strcasecmp(text, words.on) == 0)
                *value = 1;
            else if (strcasecmp(text, words.off) == 0)
                *value = 0;
            else
                return false;
            return true;
        case OPTION_COMBO:
            // The maximum is itself a valid index, hence <=.
            for (int i = 0; i <= o.max; ++i) {
                if (strcasecmp(text, o.choices[i]) == 0) {
                    *value = i;
                    return true;
                }
            }
            return false;
        case OPTION_BUTTON:
        case OPTION_STRING:
            break;
    }
    return false;
}

void option_refusal(const EngineOption& o, const char* text, const CheckWords& words, char* out,
                    std::size_t size) {
    switch (o.type) {
        case OPTION_SPIN:
            std::snprintf(out, size, "%s takes a whole number from %d to %d, not %s", o.name, o.min,
                          o.max, text);
            break;
        case OPTION_CHECK:
            std::snprintf(out, size, "%s takes %s or %s, not %s", o.name, words.on, words.off,
                          text);
            break;
        case OPTION_COMBO: {
            // snprintf returns the length the full text would have had, so length can pass size
            // once the buffer is full. Both checks against size keep out + length inside the
            // buffer and the remaining size from wrapping round.
            int length = std::snprintf(out, size, "%s takes ", o.name);
            for (int i = 0; i <= o.max && length < int(size); ++i) {
                // With three choices the joints are nothing, a comma and "or": "Style takes
                // Normal, Aggressive or Conservative, not x".
                const char* joint = i == 0 ? "" : i == o.max ? " or " : ", ";
                length += std::snprintf(out + length, size - std::size_t(length), "%s%s", joint,
                                        o.choices[i]);
            }
            if (length < int(size)) std::snprintf(out + length, size - length, ", not %s", text);
            break;
        }
        case OPTION_BUTTON:
            std::snprintf(out, size, "%s takes no value", o.name);
            break;
        case OPTION_STRING:
            std::snprintf(out, size, "%s takes a file name, not %s", o.name, text);
            break;
    }
}

// 0 stands for full strength, which a limit set to MAX_ELO also gives.
int playing_elo() { return limit_strength && strength_elo < MAX_ELO ? strength_elo : 0; }

// A rating of 0 or less only switches the limit off and leaves strength_elo as it was; a positive
// one below MIN_ELO is raised to it.
void set_playing_elo(int elo) {
    limit_strength = elo > 0;
    if (elo > 0) strength_elo = std::clamp(elo, MIN_ELO, MAX_ELO);
}

// Returns false only when the table was rebuilt with a size other than the requested one; a
// changed thread count does not affect the result.
bool apply_pending_options(const char* failure) {
    if (threads_pending) {
        threads_pending = false;
        set_search_threads(threads);
        // Read back, so that the option reports the number of threads in use rather than the
        // number asked for.
        threads = search_threads();
    }
    if (!hash_pending) return true;
    hash_pending = false;
    hash = hash_requested;
    if (tt_alloc() != 0) {
        print_line("%s", failure);
        shutdown(1);
    }
    // The two were made equal before the allocation, so a difference means that tt_alloc settled
    // on another size.
    return hash == hash_requested;
}

// Style, MultiPV, move overhead and the strength settings are not touched and carry over.
void reset_session_options() {
    hash_requested = hash;
    hash_pending = false;
    threads_pending = false;
    ponder_option = 0;
    own_book = 1;
}

int other_tables_mb(int search_threads) {
    const std::size_t bytes = attack_tables_bytes() + MONITOR_QUEUE_BYTES +
                              std::size_t(std::max(search_threads, 1)) * thread_tables_bytes();
    // Rounds up to whole megabytes: one byte over 3 MB counts as 4, exactly 3 MB stays 3.
    return int((bytes + (1u << 20) - 1) >> 20);
}
