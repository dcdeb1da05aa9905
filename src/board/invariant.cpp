/*
 * Flushes pending stdout, names the failed check on stderr and aborts the process.
 */
#include "board/invariant.h"

#include <cstdio>
#include <cstdlib>

void invariant_failed(const char* condition, const char* module) {
    std::fflush(stdout);
    std::fprintf(stderr, "Internal error: %s, module %s\n", condition, module);
    std::fflush(stderr);
    std::abort();
}
