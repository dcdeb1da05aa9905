// The engine's turn: a book move or a searched move, announced and played.
#pragma once

#include "board/types.h"

void think_and_move();
// The engine's move is chosen: it is announced and played, the game's end or a
// resignation follows, and in xboard mode the reply it expects is kept for pondering.
void finish_turn(Move move);

// Whether the clock follows both sides' turns: in the modes with a real game clock.
bool clock_follows_turns();
// The options set since the last search take effect (the table size, the threads); ends
// the process with status 1 when not even the smallest tables can be had.
void apply_engine_options();
