// Per-ply records of the search, the move buffer the plies share and the principal
// variation. Every searching thread has its own: the per-ply records are thread-local,
// the two large tables are reached through thread-local pointers (the main thread's
// point at static storage, a helper thread's at the SearchBuffers it gives itself).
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
extern constinit thread_local PlyState search_stack[SEARCH_STACK_SIZE];

// Clears hash_move, killer1 and killer2 of the first 64 plies.
void clear_killers();

// One list per ply, each starting where its parent's ends: the root list first, then
// up to MAX_PLY + 1 lists below it (the evasions of a move made at the last ply
// included). No legal position has more than MAX_MOVES moves, so no path overflows.
constexpr int MOVE_BUFFER_SIZE = (MAX_PLY + 2) * MAX_MOVES;
extern constinit thread_local MoveSlot* move_buffer;  // MOVE_BUFFER_SIZE slots

// Triangular principal-variation table: row p holds the line from ply p onward in
// entries p .. pv_length[p] - 1.
constexpr int PV_SIZE = 66;
extern constinit thread_local Move (*pv)[PV_SIZE];  // PV_SIZE rows
extern constinit thread_local int pv_length[MAX_PLY_STACK];

// The move buffer and the principal-variation table of a helper thread.
struct SearchBuffers {
    MoveSlot move_buffer[MOVE_BUFFER_SIZE];
    Move pv[PV_SIZE][PV_SIZE];
};
// Makes the calling thread search with these buffers.
void use_search_buffers(SearchBuffers* buffers);
