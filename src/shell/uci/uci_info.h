// The info lines of UCI mode: a line of play with the search's depth, the deepest ply it
// reached, its score, nodes, speed, use of the table and time.
#pragma once

#include "search/search_limits.h"

// Starts the clock of the info lines: their time and speed count from here (the "go").
void start_info_clock();
// Milliseconds since start_info_clock.
int info_time();
// "info depth D seldepth S multipv K score cp X|mate N [lowerbound|upperbound] nodes N
// nps N hashfull H time T pv ..." for the line as the K-th best.
void print_info(const PvLine& line, int k);
