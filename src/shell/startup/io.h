// Output and input primitives of the shell, and the small text readers shared by the
// configuration file and the command loop. Every message leaves through print_line,
// print_echo, print_raw or log_line: they format, frame, flush and copy to the log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

// print_line, print_raw and the console writer end the process with status 2 when
// standard output refuses a write: nobody reads the engine any more.

// Formats a line; "%s\n" in protocol mode (xboard or UCI), "\n%s" at the console; copied
// to the log.
void print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As print_line, for a line that carries text from the input (an echo, "pong"): its
// bytes are written as they came, while print_line converts the engine's own texts.
void print_echo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats text without framing; copied to the log.
void print_raw(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats "%s\n" to the given stream only (the log or the error file); false if the
// stream refused it. A log that refuses a write is closed with a word on standard error.
bool log_line(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes text (code page 437 bytes) to standard output as UTF-8 and flushes; not logged.
// For the few console texts that bypass the log: the banner, the allocation report, the
// language menu, the seconds after a console search, and of the thinking lines the
// front end's form and the console's mate count.
void write_console(const char* text);
// Tells standard error that one of the engine's files cannot be used, why (an errno
// value) and what the engine does without it: "quirn: cannot open quirn.log: Permission
// denied; playing on without a log".
void report_file_problem(const char* failed, const char* name, int error, const char* outcome);

// The next line of standard input without its line feed (at most 513 characters; the
// rest of a longer line arrives as the next line). Ends the process with status 2 at the
// end of input. The text stays valid until the next call.
char* read_line();
// The same into the caller's buffer, for protocols whose lines are longer (a UCI position
// with the moves of a whole game): at most size - 1 characters.
char* read_line(char* buffer, int size);
// Called by read_line before it takes the next line, when set: the engine is between two
// commands there, and a test harness checks its state.
extern void (*before_read_line)();
// Hands a line back to the line reader: a line taken from the input during a search (and
// logged then) that the command loop acts on after it. read_line returns the lines held,
// in order, before it reads the input again. False when the line is too long for the
// line reader or no room is left: the caller then leaves the line in the input.
bool hold_line(const char* line);
// Whether a line is held, and whether another one would fit.
bool line_held();
bool hold_has_room();
// Forgets the lines held: a process that starts anew (the fuzzing harness runs many in
// one) has none.
void drop_held_lines();
// The longest line read_line returns.
constexpr int READ_LINE_LIMIT = 513;
// Writes "[input]" and the line, as it came, to the log if one is open.
void log_input(const char* line);

// Leading white space, one optional "-", decimal digits; saturates instead of overflowing.
int parse_int(const char* text);
// A whole number with an optional sign and nothing else (as a front end writes an
// option's value); saturates far beyond any use. False, and *value untouched, otherwise.
bool read_integer(const char* text, long long* value);
// The next blank-separated word at p, ended in place (p moves past it); null when none
// is left.
char* next_word(char*& p);
// Index of the text's first word in a table of lower-case words ending with "" (or -1);
// on a match the word and the white space after it are removed from the text in place.
int find_keyword(char* text, const char* const* table);

// One entry of a keyword table: a lower-case word and what it stands for. The value is
// the entry's index, so the index find_keyword returns is the value itself.
template <typename Value>
struct Keyword {
    const char* word;
    Value value;
};

// True when every entry of the table stands at the index of its value; a table checked
// with a static_assert cannot fall out of step with its enum.
template <typename Value, std::size_t N>
constexpr bool keywords_in_order(const Keyword<Value> (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (std::size_t(table[i].value) != i) return false;
    return true;
}

// The words of a keyword table in order, ended by "", as find_keyword reads them.
template <typename Value, std::size_t N>
constexpr std::array<const char*, N + 1> keyword_words(const Keyword<Value> (&table)[N]) {
    std::array<const char*, N + 1> words{};
    for (std::size_t i = 0; i < N; ++i) words[i] = table[i].word;
    words[N] = "";
    return words;
}
