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
// since a small tree misses deep tactics and long plans first; each halving costs about
// seventy Elo at these depths. The lines and their noise add the human habit of playing
// a good move instead of the best one; the drop bound keeps noise from giving away a
// piece at the upper levels, where a person would not either, and lets the lowest levels
// make the mistakes a beginner makes.
// The smallest budget still lets the first pass over the root moves finish and the
// second iteration report a few lines, so that even the lowest level chooses among
// searched moves.
constexpr StrengthAnchor STRENGTH_ANCHORS[] = {
    {800, 2700, 8, 500, 1000},  {1000, 4200, 7, 380, 760}, {1200, 6200, 6, 260, 520},
    {1400, 8000, 5, 160, 320}, {1600, 13000, 4, 110, 220}, {1800, 60000, 3, 35, 70},
    {2000, 2000000, 1, 0, 0},  // next to full strength, which has no budget
};
