/*
 * Turns xboard's setting commands into changes of the shared option table, and writes that table's
 * xboard entries out as feature lines. Argument text is copied, trimmed and checked before a
 * setter runs, so a refused number or unknown name leaves the settings as they were and is echoed
 * with the original arguments. The memory and cores commands meet in size_table_from_memory: the
 * total is remembered here, so the hash table's share comes out the same whichever command arrives
 * first.
 */
#include "shell/loop/xboard_options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "search/threads.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

namespace {

// The total memory the front end gave ("memory"), or -1 before it gave any: the table's
// share depends on the threads too, which may come after it.
int memory_total = -1;

void print_feature_option(const EngineOption& o) {
    char text[256];
    switch (o.type) {
        case OPTION_SPIN:
            std::snprintf(text, sizeof text, "%s -spin %d %d %d", o.name, o.value(), o.min, o.max);
            break;
        case OPTION_CHECK:
            std::snprintf(text, sizeof text, "%s -check %d", o.name, o.value() ? 1 : 0);
            break;
        case OPTION_COMBO: {
            // The choices joined by " /// ", the one in effect marked with "*".
            int length = std::snprintf(text, sizeof text, "%s -combo", o.name);
            // snprintf returns the length the whole text would have had, so length can pass 256
            // when a list is cut. The test ends the loop then, before the size left would wrap
            // round to a huge unsigned number.
            for (int i = 0; i <= o.max && length < int(sizeof text); ++i)
                length +=
                    std::snprintf(text + length, sizeof text - std::size_t(length), "%s%s%s",
                                  i == 0 ? " " : " /// ", i == o.value() ? "*" : "", o.choices[i]);
            break;
        }
        case OPTION_BUTTON:
            std::snprintf(text, sizeof text, "%s -button", o.name);
            break;
        case OPTION_STRING:
            // A file the front end's dialog lets the user choose.
            std::snprintf(text, sizeof text, "%s -file %s", o.name, o.text());
            break;
    }
    print_echo("feature option=\"%s\"", text);
}

// The text without the blanks around it.
void trim(char* text) {
    char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;
    // Source and target overlap, which memmove allows; the extra 1 carries the terminating zero
    // along.
    std::memmove(text, start, std::strlen(start) + 1);
    std::size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        text[--length] = 0;
}

// A whole number of at least `low` as the only word of the text, or false.
bool read_count(const char* args, long long low, long long* value) {
    char text[64];
    // trim edits in place, so it works on a copy and args stays whole for the caller's error line.
    std::snprintf(text, sizeof text, "%s", args);
    trim(text);
    return read_integer(text, value) && *value >= low;
}

// The table's share of the total memory with the threads asked for now.
void size_table_from_memory() {
    if (memory_total < 0) return;
    // With a total of 100 MB and other tables taking 130, the share is 0, not -30.
    const int share = std::max(0, memory_total - other_tables_mb(threads));
    find_option("Hash", FOR_UCI)->set(share);
}

}  // namespace

void reset_xboard_options() { memory_total = -1; }

void print_feature_options() {
    for (std::size_t i = 0; i < ENGINE_OPTION_COUNT; ++i)
        if (ENGINE_OPTIONS[i].front_ends & FOR_XBOARD) print_feature_option(ENGINE_OPTIONS[i]);
}

void xboard_set_option(const char* args) {
    char text[512];
    std::snprintf(text, sizeof text, "%s", args);
    char* value = std::strchr(text, '=');
    // Only the first "=" splits, so "Name = a=b" gives the name "Name" and the value "a=b".
    // Without one, value stays null.
    if (value) *value++ = 0;
    trim(text);
    if (value) trim(value);
    const EngineOption* option = find_option(text, FOR_XBOARD);
    if (!option) {
        print_echo("Error (no option named %s): option %s", text, args);
        return;
    }
    if (option->type == OPTION_BUTTON) {
        option->set(0);
        return;
    }
    if (option->type == OPTION_STRING) {
        // Handled before the check for a missing value, so an empty path reaches set_text, which
        // decides whether to take it.
        const char* path = value ? value : "";
        if (const char* refused = option->set_text(path))
            print_echo("Error (%s %s): option %s", path, refused, args);
        return;
    }
    if (!value || !*value) {
        print_echo("Error (%s needs a value): option %s", option->name, args);
        return;
    }
    int v;
    if (read_option_value(*option, value, XBOARD_CHECK_WORDS, &v)) {
        option->set(v);
        return;
    }
    char reason[256];
    option_refusal(*option, value, XBOARD_CHECK_WORDS, reason, sizeof reason);
    print_echo("Error (%s): option %s", reason, args);
}

void set_memory(const char* args) {
    long long mb;
    if (!read_count(args, 0, &mb)) {
        print_echo("Error (memory takes a whole number of megabytes): memory %s", args);
        return;
    }
    // Capped before the cast: 3000000000 is kept as 2147483647 instead of overflowing int.
    memory_total = int(std::min<long long>(mb, INT_MAX));
    size_table_from_memory();
}

void set_cores(const char* args) {
    long long n;
    if (!read_count(args, 1, &n)) {
        print_echo("Error (cores takes a whole number from 1): cores %s", args);
        return;
    }
    const EngineOption* option = find_option("Threads", FOR_UCI);
    // A count above the option's maximum is lowered to it, not refused.
    option->set(int(std::clamp<long long>(n, option->min, option->max)));
    // Must follow the new thread count, on which the other tables' size depends; does nothing
    // until a memory command has come.
    size_table_from_memory();
}

void set_node_rate(const char* args) {
    long long n;
    if (!read_count(args, 0, &n)) {
        print_echo("Error (nps takes a whole number from 0): nps %s", args);
        return;
    }
    set_nps(n);
}
