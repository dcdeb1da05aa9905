// State of the command loop that other subsystems read.
#pragma once

extern int force_mode;     // 1: the engine only records moves
extern int post_level;     // thinking output: 0 off, 3 lines for iterations deeper than 3
extern int computer_side;  // WHITE or BLACK: the colour the engine plays
extern int style;          // STYLE_AGGRESSIVE, STYLE_NORMAL or STYLE_CONSERVATIVE
extern int game_result;    // 0 while the game goes on, else the result's message index
extern int analysis_mode;  // 1 in xboard's analysis mode: thinking lines whatever post says
extern int pondering_on;   // 1 after xboard's "hard": the engine thinks in the opponent's time

// The values of style: the weight, in 64ths, of the engine's own king-safety term. An
// aggressive engine worries half as much about its king, a conservative one half again
// as much.
constexpr int STYLE_AGGRESSIVE = 32;
constexpr int STYLE_NORMAL = 64;
constexpr int STYLE_CONSERVATIVE = 96;
