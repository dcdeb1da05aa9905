// The node search: fail-soft principal-variation alpha-beta with the transposition
// table, pruning, extensions and reductions, and the draw and mate tests after a move.
// Depths are in twelfths of a ply, so extensions and reductions can be fractions of one.
#pragma once

#include "board/types.h"
#include "eval/evaluate.h"  // DRAW_SCORE

constexpr int INFINITE_SCORE = 32767;  // bound of a full window
// A mate given by the move made at ply p scores MATE_SCORE - p for the side that made it;
// every score beyond +-MATE_BOUND is a mate score.
constexpr int MATE_SCORE = 30999;
constexpr int MATE_BOUND = 30000;
constexpr int ONE_PLY = 12;

// Calls of search until the next look at the clock; raised by every node.
extern constinit thread_local int check_counter;
// The node count at which the thread's search stops: on the main thread the caller's
// node limit less the nodes the helpers have searched (brought up to date whenever the
// main thread looks at the clock), so that the limit counts every thread; a helper has
// none and stops with the main thread.
extern constinit thread_local u64 node_budget;
// Nodes between two looks at the clock (and at the input that acts during a search):
// 1000. A test harness whose searches are only a few hundred nodes long lowers it.
extern int clock_check_interval;

// Searches the node at ply (>= 1) reached by the moves on search_stack, to depth in
// twelfths of a ply. null_ok allows null-move pruning at this node.
int search(int alpha, int beta, int ply, int depth, int null_ok);

// Whether the position just reached by the move made at ply is drawn by repetition
// (one earlier occurrence along the path or in the game, or `needed` of them), by the
// fifty-move rule (a mate on the hundredth ply still counts as mate) or by lack of
// mating material.
bool is_draw_after_move(int ply, int needed);
