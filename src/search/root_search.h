// The root search: chooses the engine's move in the game position by iterative
// deepening with an aspiration window over the root move list, and reports its thinking.
#pragma once

#include "board/types.h"
#include "search/search_limits.h"

// Score of the root position for the engine after the last search (0 after a set-up).
extern constinit thread_local int best_score;

// Stop flag of the search: 1 means stop now (set by the time control or the ply limit).
extern constinit thread_local int time_up;
// Instability bits of the root search; while non-zero, the soft time limit does not stop.
extern constinit thread_local int root_unstable;
// Nodes visited since the current search began (main and quiescence search); 64 bits, so
// that an analysis of hours does not wrap.
extern constinit thread_local u64 nodes;
// Current iteration depth in plies.
extern constinit thread_local int iteration;
// 1 while the preliminary pass orders the root list: the clock does not stop it, only a
// stop request does.
extern constinit thread_local int in_preliminary_pass;

// The root window of the current pass.
extern constinit thread_local int root_alpha;
extern constinit thread_local int root_beta;
// Half-width of the aspiration window around the last score.
constexpr int ASPIRATION = 33;
// Set when one move stands out; the search may then stop after a quarter of its time.
extern constinit thread_local int easy_move;

// Percentages applied to the material values before each search, pawn, knight, bishop,
// rook, queen: one table for the side to move at the root, one for its opponent.
extern int own_material_percent[5];
extern int opponent_material_percent[5];

// Chooses the engine's move in the game position; 0 if it has no legal move.
Move search_root();

// Nodes visited since the current search began, on all search threads.
u64 searched_nodes();

struct HelperStart;
// The search of a helper thread: the root position and list of start, deepened with the
// helper's own iterations until the main thread stops it; it reports nothing.
void helper_search(const HelperStart& start);

// One thinking line for the current iteration, pv row 0 and nodes: mark > 0 appends
// "!" to the first move (fail high), mark < 0 appends "?" (fail low).
void print_thinking(int score, int mark);

// A line of play in the xboard form of the thinking output, "depth score time nodes
// moves", to standard output only; mark as for print_thinking.
void print_xboard_thinking(const PvLine& line, int mark);

// Where the main thread's pass over the root moves stands, for the front end's progress
// report: the index and the move being searched, and the number of root moves.
struct RootProgress {
    int index;
    int count;
    Move move;
};
extern RootProgress root_progress;

// The root moves of the main thread's last search with the scores of its first pass
// (a ply and the quiescence search each), best first: what a search too short for lines
// of play knows of each move.
struct FirstPass {
    int count;
    MoveSlot moves[MAX_MOVES];
};
extern FirstPass first_pass;

// The moves a mate score promises: positive when the engine mates, negative when it is
// mated, 0 for other scores.
int mate_distance(int score);
