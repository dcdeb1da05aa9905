// History counters of quiet moves, indexed by from + 64 * to, one table per colour,
// and the killer moves that a cut-off leaves behind at its ply.
#pragma once

#include "board/types.h"

extern u32 history_white[4096];
extern u32 history_black[4096];
extern u32 history_max;  // largest counter written since the last scaling

// Zeroes both tables and history_max (a new position is set up).
void clear_history();

// A quiet move ended a node with a cut-off or as its best move: its counter gains
// (depth in plies) squared and it becomes the first killer of the ply. Captures and
// promotions are ordered by material and leave no trace here.
void update_history(Move move, int ply, int depth);

// Start of a search that keeps the transposition table: marks its entries stale,
// scales the history down by 256 and forgets the killers and hash moves.
void age_search_tables();
