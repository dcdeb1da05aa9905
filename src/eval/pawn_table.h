// The pawn table: the pawn-structure facts of a pawn configuration, cached by pawn_key.
// They depend on the pawns alone but for one term: the blocked-pawn (ram) penalty
// falls on the side the engine plays (computer_side). An entry keeps the side it was
// computed for until the table is cleared, even when the engine changes sides.
// A zeroed slot is the valid entry of the pawnless configuration (key 0).
#pragma once

#include "board/types.h"

struct PawnEntry {
    u64 key;       // pawn_key of the configuration
    i16 score;     // pawn-structure score, White minus Black, weights applied, ram included
    u8 w_files;    // bit f set when a white pawn stands on file f
    u8 w_shelter;  // king side (files f-h) in bits 0-3, queen side (a-c) in bits 4-7
    u8 b_files;
    u8 b_shelter;
    u8 passer_files;     // files holding a passed pawn of either colour
    u8 candidate_files;  // files holding a candidate passed pawn of either colour
    u8 outside_flags;    // 1 White left, 2 Black left, 4 White right, 8 Black right
};

constexpr int PAWN_TABLE_SIZE = 16384;
// PAWN_TABLE_SIZE entries, or nullptr before allocation. Every searching thread has a
// table of its own; the operations below work on the calling thread's.
extern constinit thread_local PawnEntry* pawn_table;

// Allocates the table (replacing one allocated before); false when memory is short.
// The transposition table's allocation calls it first for the main thread and fails
// with it; a helper thread of the search allocates its own when it starts.
bool pawn_table_alloc();
void pawn_table_free();
// Zeroes every entry; every clearing of the transposition table clears this one too.
void pawn_table_clear();
