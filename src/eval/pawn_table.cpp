#include "eval/pawn_table.h"

#include <cstdlib>
#include <cstring>

constinit thread_local PawnEntry* pawn_table = nullptr;

bool pawn_table_alloc() {
    pawn_table_free();  // a second call replaces the table instead of leaking it
    // calloc, not a non-throwing new, which terminates where memory is too tight for
    // the exception it makes inside; a zeroed table holds only the pawnless entry.
    pawn_table = static_cast<PawnEntry*>(std::calloc(PAWN_TABLE_SIZE, sizeof(PawnEntry)));
    return pawn_table != nullptr;
}

void pawn_table_free() {
    std::free(pawn_table);
    pawn_table = nullptr;
}

void pawn_table_clear() {
    if (pawn_table)
        std::memset(static_cast<void*>(pawn_table), 0, PAWN_TABLE_SIZE * sizeof(PawnEntry));
}
