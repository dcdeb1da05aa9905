// The key of a position in the polyglot book format, the format that GUIs, engines and
// book tools share: the XOR of one of the format's 781 values per man, castling right,
// en-passant file and the side to move.
#pragma once

#include "board/types.h"

constexpr int POLYGLOT_RANDOM_COUNT = 781;
extern const u64 POLYGLOT_RANDOM[POLYGLOT_RANDOM_COUNT];

// The key of the game position. The en-passant file counts only when a pawn of the side
// to move stands beside the pawn that has just made its double step, so that it could
// take en passant; castling rights count as they are recorded.
u64 polyglot_key();
