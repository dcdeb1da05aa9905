#include "shell/startup/io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>

#include "shell/console/messages.h"
#include "shell/frontend/input_monitor.h"
#include "shell/settings/config.h"
#include "shell/settings/settings.h"
#include "shell/startup/startup.h"

namespace {

// The one buffer the output primitives format into. It holds the longest message (the
// help screens, an error reply echoing a 512-character input line) with room to spare;
// formatting is bounded, so a longer text is cut, never overrun.
char message_buffer[4096];

char line_buffer[READ_LINE_LIMIT + 1];  // at most 513 characters of a line and the 0

// The lines a search took from the input for the command loop, first to last.
constexpr int HELD_LINES = 32;
struct HeldLines {
    char lines[HELD_LINES][READ_LINE_LIMIT + 1];
    int first = 0;
    int count = 0;
};
HeldLines held;

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void format_message(const char* format, std::va_list args) {
    int length = std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
    if (length < 0) message_buffer[0] = 0;
}

// Texts are code page 437 bytes; the console and the log receive them as UTF-8. Pure
// ASCII, the common case (thinking lines during a search among them), needs no copy.
void write_text(std::FILE* stream, const char* text) {
    const char* p = text;
    while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
    if (!*p) {
        std::fputs(text, stream);
        return;
    }
    std::string converted = to_utf8(text);
    std::fputs(converted.c_str(), stream);
}

// Text copied from the input (cp437 false) is written as it came, byte for byte.
void write_framed(std::FILE* stream, bool framed, bool cp437 = true) {
    const bool protocol = xboard_mode || uci_mode;
    if (framed && !protocol) std::fputc('\n', stream);
    if (cp437)
        write_text(stream, message_buffer);
    else
        std::fputs(message_buffer, stream);
    if (framed && protocol) std::fputc('\n', stream);
    std::fflush(stream);
}

// A log that refuses a write (a full disk, a file-size limit) is closed with a word on
// standard error; the engine plays on without it.
void check_log() {
    if (!log_stream || !std::ferror(log_stream)) return;
    report_file_problem("cannot write", LOG_FILE_NAME, errno, "playing on without a log");
    std::FILE* broken = log_stream;
    log_stream = nullptr;
    std::fclose(broken);
}

// Standard output that refuses a write has no reader any more (a closed pipe, a full
// disk): the engine ends as at the end of its input. The text went to the log first.
void check_console() {
    if (std::ferror(stdout)) shutdown(2);
}

}  // namespace

void (*before_read_line)() = nullptr;

void write_console(const char* text) {
    write_text(stdout, text);
    std::fflush(stdout);
    check_console();
}

void report_file_problem(const char* failed, const char* name, int error, const char* outcome) {
    std::fprintf(stderr, "quirn: %s %s: %s; %s\n", failed, name, std::strerror(error), outcome);
    std::fflush(stderr);
}

void print_line(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    format_message(format, args);
    va_end(args);
    write_framed(stdout, true);
    if (log_stream) write_framed(log_stream, true);
    check_log();
    check_console();
}

void print_echo(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    format_message(format, args);
    va_end(args);
    write_framed(stdout, true, false);
    if (log_stream) write_framed(log_stream, true, false);
    check_log();
    check_console();
}

void print_raw(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    format_message(format, args);
    va_end(args);
    write_framed(stdout, false);
    if (log_stream) write_framed(log_stream, false);
    check_log();
    check_console();
}

bool log_line(std::FILE* stream, const char* format, ...) {
    if (!stream) return false;
    std::va_list args;
    va_start(args, format);
    format_message(format, args);
    va_end(args);
    write_text(stream, message_buffer);
    std::fputc('\n', stream);
    bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    if (stream == log_stream) check_log();
    return written;
}

char* read_line() { return read_line(line_buffer, int(sizeof line_buffer)); }

bool hold_line(const char* line) {
    const std::size_t length = std::strlen(line);
    if (!hold_has_room() || length > std::size_t(READ_LINE_LIMIT)) return false;
    std::memcpy(held.lines[(held.first + held.count) % HELD_LINES], line, length + 1);
    ++held.count;
    return true;
}

bool line_held() { return held.count > 0; }

bool hold_has_room() { return held.count < HELD_LINES; }

void drop_held_lines() { held.count = 0; }

char* read_line(char* buffer, int size) {
    if (before_read_line) before_read_line();
    if (held.count > 0 && size > 0) {
        std::snprintf(buffer, std::size_t(size), "%s", held.lines[held.first]);
        held.first = (held.first + 1) % HELD_LINES;
        --held.count;
        return buffer;
    }
    int length = monitor_read_line(buffer, size);
    if (length == 0) shutdown(2);
    if (buffer[length - 1] == '\n') buffer[length - 1] = 0;
    log_input(buffer);
    return buffer;
}

void log_input(const char* line) {
    if (!log_stream) return;
    // The log records the line as it came, not as one of the engine's own texts.
    std::fputs("[input]", log_stream);
    std::fputs(line, log_stream);
    std::fputc('\n', log_stream);
    std::fflush(log_stream);
}

bool read_integer(const char* text, long long* value) {
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), 1000000000000000LL);
    if (*p) return false;
    *value = negative ? -v : v;
    return true;
}

char* next_word(char*& p) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (*p && blank(*p)) ++p;
    if (!*p) return nullptr;
    char* word = p;
    while (*p && !blank(*p)) ++p;
    if (*p) *p++ = 0;
    return word;
}

int parse_int(const char* text) {
    while (is_blank(*text)) ++text;
    bool negative = *text == '-';
    if (negative) ++text;
    // Accumulate as a negative number, which reaches INT_MIN, and saturate at the ends.
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        int digit = *text - '0';
        if (value < (INT_MIN + digit) / 10) {
            value = INT_MIN;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative) return value;
    return value == INT_MIN ? INT_MAX : -value;
}

int find_keyword(char* text, const char* const* table) {
    char* start = text;
    while (is_blank(*start)) ++start;
    if (start != text) std::memmove(text, start, std::strlen(start) + 1);
    if (!*text) return -1;

    // A word of 12 or more characters is never a keyword.
    constexpr int LONGEST = 11;
    char word[LONGEST + 1];
    int length = 0;
    while (text[length] && !is_blank(text[length])) {
        if (length == LONGEST) return -1;
        word[length] = char(std::tolower(static_cast<unsigned char>(text[length])));
        ++length;
    }
    word[length] = 0;

    for (int index = 0; table[index][0]; ++index) {
        if (std::strcmp(word, table[index]) != 0) continue;
        char* rest = text + length;
        while (is_blank(*rest)) ++rest;
        std::memmove(text, rest, std::strlen(rest) + 1);
        return index;
    }
    return -1;
}
