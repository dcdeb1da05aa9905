// What a caller may ask of the next root search beyond the clock (the UCI shell does):
// more lines of play than the best one, a node limit, a mate to look for, the root moves
// to consider; and the lines the search found, best first, as it reports them.
#pragma once

#include "board/types.h"
#include "search/search_stack.h"

// No node limit.
constexpr u64 NO_NODE_LIMIT = ~0ULL;
// The most lines of play one search reports.
constexpr int MAX_MULTI_PV = MAX_MOVES;

struct SearchLimits {
    int multi_pv = 1;                // lines of play to find, best first
    u64 node_limit = NO_NODE_LIMIT;  // the search stops before its node count passes this
    int mate_moves = 0;              // stop once a mate in this many moves is found (0: no)
    int move_count = 0;              // root moves to search (0: every legal move)
    Move moves[MAX_MOVES] = {};
};
extern SearchLimits search_limits;

// Drops the node limit, the mate and the root moves; the number of lines stays.
void clear_search_limits();

// A line of play: its score for the side to move at the root, whether the score is a
// bound (BOUND_LOWER after a fail high, BOUND_UPPER after a fail low, else BOUND_EXACT),
// the iteration that found it and its moves.
struct PvLine {
    int score;
    int bound;
    int depth;
    int length;
    Move moves[PV_SIZE];
};
// The lines of the current or last search: line 0 is the best one, the line of the
// last thinking line; the others follow it after each completed iteration.
extern PvLine pv_lines[MAX_MULTI_PV];
extern int pv_line_count;
// The lines of the last iteration whose every line was searched, all to the same depth:
// the lines of pv_lines are rewritten as the next iteration goes on, and one that the
// clock or the node budget cuts short leaves them half new. count 0 before the first.
struct CompletedLines {
    int count;
    PvLine lines[MAX_MULTI_PV];
};
extern CompletedLines completed_lines;

// The deepest ply the current search has reached.
extern constinit thread_local int sel_depth;

// The opponent's reply the search expects to the move best of the game position: the
// second move of the line that begins with best, if one does, else the table's move
// in the position after best when it is legal there; 0 when neither is known.
Move expected_reply(Move best);
