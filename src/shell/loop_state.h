// State of the command loop that other subsystems read.
#pragma once

extern int force_mode;     // 1: the engine only records moves
extern int post_level;     // thinking output: 0 off, 3 lines for iterations deeper than 3
extern int computer_side;  // WHITE or BLACK: the colour the engine plays
extern int style;          // 32 aggressive, 64 normal, 96 conservative
extern int game_result;    // 0 while the game goes on, else the result's message index
