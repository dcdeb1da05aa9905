// Counting the leaves of the legal move tree: the move generator's yardstick.
#pragma once

#include "board/types.h"

// Leaf nodes of the legal move tree of the position at ply, depth plies deep.
u64 perft(int depth, int ply = 0);
// Prints "<move>: <count>" per legal root move in generation order, an empty line and
// "Nodes searched: <total>" to standard output; returns the total.
u64 perft_divide(int depth);
