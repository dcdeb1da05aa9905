// Per-ply records of the search, the shared move buffer and the principal variation.
#pragma once

#include "board/types.h"

struct PlyState {
    int in_check;   // the side to move at this ply is in check
    int ext_flags;  // marks of the move that led here (RECAPTURE_EXT, PAWN7_EXT)
    int stage;      // move-picking stage
    int next;       // first slot of this ply's list not yet handed out (index in move_buffer)
    int end;        // end of this ply's list in move_buffer
    Move current;   // move being searched at this ply; 0 while a null move is searched
    Move hash_move;
    Move killer1;
    Move killer2;
    u64 key;        // hash_key of the position at this ply
};

constexpr int MAX_PLY = 64;         // the search stops the whole search at this ply
constexpr int SEARCH_STACK_SIZE = 66;
extern PlyState search_stack[SEARCH_STACK_SIZE];

// Clears hash_move, killer1 and killer2 of the first 64 plies.
void clear_killers();
