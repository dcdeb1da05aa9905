// The root search: chooses the engine's move in the game position.
#pragma once

// Score of the root position for the engine after the last search (0 after a set-up).
extern int best_score;
