// The static evaluation: centipawns from the side to move's point of view.
#pragma once

// The game phase of the last evaluation: 1 opening, 2 middle game, 3 endgame,
// 4 late endgame (at most five men).
extern int game_phase;

// The window serves only the lazy exit: a result outside it may come back unrefined.
// ply selects the castling rights of the position.
int evaluate(int alpha, int beta, int ply);
