// Static exchange evaluation: the material outcome of the captures on one square that a
// move starts, both sides recapturing with their least valuable man and free to stop.
#pragma once

#include "board/types.h"

// Exchange values per piece code. The king's 5000 makes a king capture into a defended
// square hopeless, so the minimax never lets the king recapture into an attack.
constexpr int see_value[16] = {0, 100, 5000, 300, 0, 300, 500, 900,
                               0, 100, 5000, 300, 0, 300, 500, 900};

// Expected gain in centipawns for the side to move if it plays `move` (positive wins
// material). Non-captures may be passed; the position is not changed.
int see(Move move);

// Sliders of either colour hidden behind the man on `from`, on the far side of the line
// from `to` through `from`, that would join an exchange on `to` (0 if not aligned).
u64 xray_behind(Square from, Square to);
