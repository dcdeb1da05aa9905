#include "eval/pawn_table.h"

#include <cstring>
#include <new>

PawnEntry* pawn_table = nullptr;

bool pawn_table_alloc() {
    pawn_table_free();  // a second call replaces the table instead of leaking it
    pawn_table = new (std::nothrow) PawnEntry[PAWN_TABLE_SIZE];
    return pawn_table != nullptr;
}

void pawn_table_free() {
    delete[] pawn_table;
    pawn_table = nullptr;
}

void pawn_table_clear() {
    if (pawn_table)
        std::memset(static_cast<void*>(pawn_table), 0, PAWN_TABLE_SIZE * sizeof(PawnEntry));
}
