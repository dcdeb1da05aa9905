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
    u64 key;  // hash_key of the position at this ply
};

constexpr int MAX_PLY = 64;  // the search stops the whole search at this ply
constexpr int SEARCH_STACK_SIZE = 66;
extern PlyState search_stack[SEARCH_STACK_SIZE];

// Clears hash_move, killer1 and killer2 of the first 64 plies.
void clear_killers();

// One list per ply, each starting where its parent's ends: the root list first, then
// up to MAX_PLY + 1 lists below it (the evasions of a move made at the last ply
// included). No legal position has more than MAX_MOVES moves, so no path overflows.
constexpr int MOVE_BUFFER_SIZE = (MAX_PLY + 2) * MAX_MOVES;
extern MoveSlot move_buffer[MOVE_BUFFER_SIZE];

// Triangular principal-variation table: row p holds the line from ply p onward in
// entries p .. pv_length[p] - 1.
constexpr int PV_SIZE = 66;
extern Move pv[PV_SIZE][PV_SIZE];
extern int pv_length[MAX_PLY_STACK];
