// The input monitor: a background thread that is the only reader of standard input.
// It passes every byte it reads, in order, to the line reader through a queue, and is
// stopped without hanging when the process ends.
#pragma once

#include <cstddef>

// The bytes of the queue between the reader and the line reader, part of the program.
constexpr std::size_t MONITOR_QUEUE_BYTES = 1 << 20;

// Starts the reader thread on a file descriptor (standard input is 0). A monitor that
// is already running is stopped first, so tests can feed it from a pipe of their own.
// Without a thread (with_thread false, or when none can be started) the line reader
// reads the descriptor itself, with the same results.
void monitor_start(int fd = 0, bool with_thread = true);

// Whether the reader thread runs (and the line reader does not read by itself). Every
// thread's stack holds the thread-local data of the search, so the reader's small stack
// must leave room for it.
bool monitor_has_reader();

// Copies the next line into buf the way a standard line read does: at most size - 1
// bytes (and at most half a megabyte, the most the queue holds beside what was taken),
// up to and including the first line feed, then a terminating 0. Blocks until a
// line feed, size - 1 bytes or the end of input arrive. Returns the number of bytes
// copied; 0 means the input has ended and nothing is left. Starts the monitor on
// standard input if it is not running.
int monitor_read_line(char* buf, int size);

// Tells which input lines must act at once; the line comes without its line feed.
using UrgentLine = bool (*)(const char* line);

// Takes the next unread line out of the queue when it is complete and `urgent` accepts
// it, and copies it into buf without its line feed (a line that does not fit is never
// taken). A line that is not urgent keeps the lines after it waiting: they were sent
// after it and come after it, in order. Returns true when a line was taken; never blocks.
bool monitor_take_urgent(UrgentLine urgent, char* buf, int size);
// The same, but waits for the next line to be complete, or long enough that it cannot
// fit. Returns false, leaving the line queued, when it is not urgent (or does not fit),
// and when the input has ended.
bool monitor_wait_urgent(UrgentLine urgent, char* buf, int size);

// Whether the next unread line is complete, or already too long for a buffer of `size`
// bytes; never blocks.
bool monitor_line_waiting(int size);

// Whether the input has ended and every byte of it has been taken.
bool monitor_input_ended();

// Stops the reader thread and waits for it; it wakes at once, even from a blocked read.
// Bytes already queued stay readable. Safe to call more than once.
void monitor_stop();
