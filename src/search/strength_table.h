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
// keeps noise from giving away a piece at the upper levels, where a person would not
// either, and lets the lowest levels make the mistakes a beginner makes. The numbers
// are measured, not derived: stockfish's limited levels grow far apart above 1600 (a
// jump from 13000 to 60000 nodes and from 110 to 35 centipawns of noise is their 200
// points there), and below 1400 each step is set so that it scores about 76% against
// the one below, as 200 points should.
// When the budget ends the search before a second iteration has searched all its
// lines, the level chooses among the first pass's moves, the lowest levels most often.
constexpr StrengthAnchor STRENGTH_ANCHORS[] = {
    {800, 2700, 8, 500, 1000}, {1000, 4200, 7, 380, 760},  {1200, 6200, 6, 260, 520},
    {1400, 8000, 5, 160, 320}, {1600, 16000, 4, 100, 200}, {1800, 60000, 3, 35, 70},
    {2000, 2000000, 1, 0, 0},  // next to full strength, which has no budget
};

// The budgets above are those of a move at 10 minutes plus 0.1 seconds, where they were
// measured: the clock then plans 266 ms a move. stockfish's limited levels grow stronger
// with time (what they searched deeper stays in their table), so a level's budget grows
// with the time the clock plans for a move, as that time's power STRENGTH_TIME_POWER,
// within a quarter and four times the table's budget.
constexpr int STRENGTH_REFERENCE_MS = 266;
constexpr double STRENGTH_TIME_POWER = 0.4;
constexpr double STRENGTH_MIN_SCALE = 0.25;
constexpr double STRENGTH_MAX_SCALE = 4.0;
