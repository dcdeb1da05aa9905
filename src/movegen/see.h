// Static exchange evaluation: the material outcome of the captures on one square that a
// move starts, both sides recapturing with their least valuable man and free to stop;
// and the quicker test of whether a man simply hangs where it stands.
#pragma once

#include <array>

#include "board/position.h"

// Exchange values per piece code. The king's 5000 makes a king capture into a defended
// square hopeless, so the minimax never lets the king recapture into an attack.
inline constexpr std::array<int, 16> see_value = [] {
    std::array<int, 16> t = piece_value;
    t[W_KING] = t[B_KING] = 5000;
    return t;
}();

// Expected gain in centipawns for the side to move if it plays `move` (positive wins
// material). Non-captures may be passed; the position is not changed.
int see(Move move);

// The men of both colours that bear on `to` once the man on `from` has left for it: its
// own attack on `to` is gone and a slider behind it along the line joins.
u64 attackers_after_leaving(Square from, Square to);

// Whether a man of code `man` on a square that the men of `attackers` (both colours) bear
// on is en prise: attacked and undefended, or attacked by a cheaper man. A defended pawn
// never is, nor a king, nor an empty square.
bool is_hanging(int man, u64 attackers);
// The same for the man on q, with the attackers of its square.
bool is_hanging(Square q);
