// The pawn table: everything that depends on the pawns alone, cached by pawn_key.
// A zeroed slot is the valid entry of the pawnless configuration (key 0).
#pragma once

#include "board/types.h"

struct PawnEntry {
    u64 key;       // pawn_key of the configuration
    i16 score;     // pawn-structure score, White minus Black, weights applied
    u8 w_files;    // bit f set when a white pawn stands on file f
    u8 w_shelter;  // king side (files f-h) in bits 0-3, queen side (a-c) in bits 4-7
    u8 b_files;
    u8 b_shelter;
    u8 passer_files;     // files holding a passed pawn of either colour
    u8 candidate_files;  // files holding a candidate passed pawn of either colour
    u8 outside_flags;    // 1 White left, 2 Black left, 4 White right, 8 Black right
};

constexpr int PAWN_TABLE_SIZE = 16384;
extern PawnEntry* pawn_table;  // allocated by tt_alloc
