// The configuration file "quirn.ini": hash size, search threads, search parameters, time
// safety margin, log, language and playing strength, read once at start-up.
#pragma once

#include <cstdio>

constexpr const char* CONFIG_FILE_NAME = "quirn.ini";
constexpr const char* LOG_FILE_NAME = "quirn.log";
constexpr const char* ERROR_FILE_NAME = "quirn.err";

// Applies one line (or 127-character piece) of the configuration file; the text is
// changed in place. Comments, empty lines and unknown keys are ignored.
void apply_config_line(char* text);
// Reads "quirn.ini" from the working directory, if there is one, and writes the log's
// header when a log was opened.
void read_config();
// The same for a configuration file that is open already; the caller closes it.
void read_config_file(std::FILE* file);
