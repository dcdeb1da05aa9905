// xboard's analysis mode: the engine searches the position the front end shows without
// end and without ever moving, reports its thinking lines whatever post says, and starts
// again on every change of the position. Root moves can be left out of it (exclude).
#pragma once

// "analyze" and "exit": the mode on, with no move left out; the mode off, the engine then
// waiting in force mode.
void enter_analysis();
void leave_analysis();
// Whether the loop should analyse now: the mode is on and this position (with these
// exclusions) has not been analysed to its end already.
bool analysis_due();
// Searches the position until a line stops it or the search ends by itself (a mate
// found, the deepest iteration done); a position without a legal move is reported.
void analyse();

// ".": "stat01: <time cs> <nodes> <depth> <moves left> <total moves> <current move>".
void answer_progress();
// "hint" in analysis mode: the best move found so far; searching tells whether it is
// asked during the analysis's search or between two of its searches.
void answer_hint_in_analysis(bool searching);

// "exclude MOVE|all" and "include MOVE|all": the moves the analysis leaves out. A move
// that is not legal in the position gets "Illegal move". Exclusions last until the
// position changes.
void exclude_moves(const char* args, bool exclude);
