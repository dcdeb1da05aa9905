// The static evaluation: centipawns from the side to move's point of view.
#pragma once

// The game phase of the last evaluation: 1 opening, 2 middle game, 3 endgame,
// 4 late endgame (at most five men).
extern constinit thread_local int game_phase;

// Half-width of the band outside the window beyond which the piece terms are skipped.
extern int lazy_margin;

constexpr int TEMPO = 6;
// Weights in 64ths: passed-pawn scores, the rest of the pawn structure, blocked pawns.
constexpr int PASSED_WEIGHT = 64;
constexpr int STRUCTURE_WEIGHT = 64;
constexpr int RAM_WEIGHT = 64;
constexpr int DRAW_SCORE = 0;

// A weight in 64ths, applied with an arithmetic shift (rounds toward minus infinity).
constexpr int weighted(int value, int weight) { return (value * weight) >> 6; }

// The window serves only the lazy exit: a result outside it may come back unrefined.
// ply selects the castling rights of the position.
int evaluate(int alpha, int beta, int ply);

// Knights + bishops + rooks + 2 x queens of a colour.
int piece_units(int colour);
// The game phase of the current position with the castling rights of that ply.
int phase_of(int ply);
// Bonus for the side ahead in majors or minors when the other count is level, the
// exchanges of majors for minors, and the lone queen and bishop pair (White's view).
int material_imbalance();
