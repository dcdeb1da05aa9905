// The playing strengths below full strength, as settings of the search: the anchor
// levels between which strength_level interpolates. Measured against stockfish with
// UCI_LimitStrength at the same Elo (tools/strength/calibrate); see the README's table.
#pragma once

#include "board/types.h"

struct StrengthAnchor {
    int elo;
    u64 nodes;     // the search's node budget per move
    int lines;     // root moves searched as lines of their own (MultiPV)
    int noise;     // centipawns of random preference added to each line's score
    int max_drop;  // no line scoring more than this below the best one is played
};

// Why these numbers: the node budget is what makes a level weaker the way a person is,
// since a small tree misses deep tactics and long plans first. The lines and their noise
// add the human habit of playing a good move instead of the best one; the drop bound
// lets the lowest levels make the mistakes a beginner makes and keeps the upper ones
// from giving away a piece by choice. The numbers are measured, not derived: below 1400
// each step is set so that it scores about 76% against the one below, as 200 points
// should, and 1400 to 1800 score 50% against stockfish's levels of the same Elo. At 1800
// a budget of 60000 nodes with little noise also scored 50%, but a depth-12 look found
// 1.2% of its moves to be blunders; a budget of 400000 nodes gives the tactics of a
// player of that strength, and four lines with more noise (never a line 250 centipawns
// below the best) bring it down to 1800 by good moves instead of the best: 0.8%.
// When the budget ends the search before a second iteration has searched all its
// lines, the level chooses among the first pass's moves, the lowest levels most often.
constexpr StrengthAnchor STRENGTH_ANCHORS[] = {
    {800, 2700, 8, 500, 1000}, {1000, 4200, 7, 380, 760},  {1200, 6200, 6, 260, 520},
    {1400, 8000, 5, 160, 320}, {1600, 16000, 4, 100, 200}, {1800, 400000, 4, 150, 250},
    {2000, 2000000, 1, 0, 0},  // next to full strength, which has no budget
};

// The budgets above are those of a move at 10 seconds plus 0.1 a move, where they were
// measured: the clock plans 266 ms for a move there. stockfish's limited levels grow
// stronger with time (what they searched deeper stays in their table), so a level's
// budget grows with the time the clock plans for a move, as that time's power
// STRENGTH_TIME_POWER, within a quarter and four times the table's budget.
constexpr int STRENGTH_REFERENCE_MS = 266;
constexpr double STRENGTH_TIME_POWER = 0.4;
constexpr double STRENGTH_MIN_SCALE = 0.25;
constexpr double STRENGTH_MAX_SCALE = 4.0;
