// The root search: chooses the engine's move in the game position.
#pragma once

#include "board/types.h"

// Score of the root position for the engine after the last search (0 after a set-up).
extern int best_score;

// Stop flag of the search: 1 means stop now (set by the time control or the ply limit).
extern int time_up;
// Instability bits of the root search; while non-zero, the soft time limit does not stop.
extern int root_unstable;
// Nodes visited since the current search began (main and quiescence search).
extern u32 nodes;
// Current iteration depth in plies.
extern int iteration;

// Chooses the engine's move in the game position (which has at least one legal move).
Move search_root();
