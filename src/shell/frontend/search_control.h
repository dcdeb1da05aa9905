// The searches a front end asks for besides the engine's timed move, as operations both
// protocols call in their own words: a search that runs until it is told to stop
// (xboard's analysis and pondering, UCI's "go infinite" and "go ponder"), such a search
// that gets a clock in the middle (a ponder hit), and a stop that keeps the best move
// found so far (xboard's "?", UCI's "stop").
#pragma once

#include "board/types.h"

// The next search runs without a clock, to `max_depth` iterations at most (999: no
// limit). The clock's settings are kept aside until restore_clock.
void set_clock_aside(int max_depth);
// Puts back the clock settings set aside; nothing when none are.
void restore_clock();
// The search in progress is timed from this moment by the clock's settings now, as if
// it started here: what it searched so far is a gain.
void start_clock_now();
// Stops the search in progress; the search returns the best move it has.
void move_now();

// The search for the engine's move in the game position, at the rating it plays at:
// full strength is search_root itself; a limited strength searches on one thread within
// its node budget (and the clock), with the lines its level asks for, and plays the move
// its level chooses among them. 0 without a legal move.
Move search_move();
