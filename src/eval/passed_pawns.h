// Passed pawns with the pieces and kings on the board: blocked and escorted passers,
// advanced connected pairs, the outside passer and the pawn race of the pawn endgame.
#pragma once

#include "board/types.h"
#include "eval/pawn_table.h"

// The passed-pawn term of the current position, White's view, before its weight.
int passed_pawn_term(const PawnEntry& e);

// Plies until the pawn on q promotes when the defending king is outside its square;
// 0 when the king catches it.
int race_plies(Square q);

// Whether the enemy king stands outside the square of the pawn on q (by the side to move).
bool king_outside_square(Square q);
