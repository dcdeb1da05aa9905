// Process-wide settings read from the configuration file at start-up.
#pragma once

#include <cstdio>

extern int hash;               // transposition table size in MB; afterwards the size obtained
extern int qcd;                // quiet-check depth handed to the quiescence search (0..64)
extern int nad;                // null-move depth threshold in twelfths of a ply (0..768)
extern int tsf;                // time safety margin in seconds (0..60)
extern int threads;            // search threads wanted (1..the machine's); afterwards those running
extern int language;           // 0 English, 1 Spanish, 2 German
extern int xboard_mode;        // 1 when a front end speaks the xboard protocol
extern int uci_mode;           // 1 when a front end speaks UCI
extern std::FILE* log_stream;  // the open log, or null

constexpr const char* VERSION_STRING = "Quirn v1.9 QX";
