// History counters of quiet moves, indexed by from + 64 * to, one table per colour,
// and the killer moves that a cut-off leaves behind at its ply. Every searching thread
// has its own tables; the main thread's are static, a helper thread gives itself one.
#pragma once

#include "board/types.h"

constexpr int HISTORY_SIZE = 4096;
extern constinit thread_local u32* history_white;  // HISTORY_SIZE counters
extern constinit thread_local u32* history_black;
extern constinit thread_local u32 history_max;  // largest counter written since the last scaling

// The two history tables of a helper thread.
struct HistoryTables {
    u32 white[HISTORY_SIZE];
    u32 black[HISTORY_SIZE];
};
// Makes the calling thread order its moves with these tables.
void use_history_tables(HistoryTables* tables);

// Zeroes both tables and history_max (a new position is set up).
void clear_history();

// A quiet move ended a node with a cut-off or as its best move: its counter gains
// (depth in plies) squared and it becomes the first killer of the ply. Captures and
// promotions are ordered by material and leave no trace here.
void update_history(Move move, int ply, int depth);

// Start of a search that keeps the transposition table: marks its entries stale,
// scales the history down by 256 and forgets the killers and hash moves.
void age_search_tables();
// The part of it that belongs to the calling thread: history and killers only.
void age_history();
