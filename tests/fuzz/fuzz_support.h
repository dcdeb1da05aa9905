// What the fuzz targets share: the engine's tables made once, and a check that stops
// the run with its condition, so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/position.h"
#include "search/tt.h"
#include "shell/settings/settings.h"
#include "shell/startup/startup.h"

[[noreturn]] inline void fuzz_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? void(0) : fuzz_failed(#condition, __FILE__, __LINE__))

// Attack tables, keys and the initial position. Without a transposition table: every
// set-up clears it, and clearing megabytes would make each input slow.
inline void fuzz_init_engine() {
    hash = 0;
    if (!alloc_attack_tables() || tt_alloc() != 0) fuzz_failed("tables", __FILE__, __LINE__);
    init_engine();
}

// The input as a 0-terminated text.
inline std::string fuzz_text(const unsigned char* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
