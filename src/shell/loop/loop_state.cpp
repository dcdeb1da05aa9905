/*
 * Defines the command loop's shared settings with their values at program start.
 */
#include "shell/loop/loop_state.h"

#include "board/types.h"

int force_mode = 0;
int post_level = 0;
int computer_side = BLACK;
int style = STYLE_NORMAL;
int game_result = 0;
int analysis_mode = 0;
int pondering_on = 0;
