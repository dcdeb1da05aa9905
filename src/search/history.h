// History counters of quiet moves, indexed by from + 64 * to, one table per colour.
#pragma once

#include "board/types.h"

extern u32 history_white[4096];
extern u32 history_black[4096];
extern u32 history_max;  // largest counter written since the last scaling

// Zeroes both tables and history_max (a new position is set up).
void clear_history();
