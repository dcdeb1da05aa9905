// The shared text buffer of the output primitives, and the one console writer that
// bypasses the log (banner, allocation report, language menu, seconds after a search).
#pragma once

// Holds the longest formatted message with room to spare; longer texts are cut.
constexpr int MESSAGE_BUFFER_SIZE = 4096;
extern char message_buffer[MESSAGE_BUFFER_SIZE];

// Writes text (code page 437 bytes) to standard output as UTF-8 and flushes; not logged.
void write_console(const char* text);
