// The rules that shape the search tree: null-move pruning with a static threat test
// near the leaves, futility margins, and the depth change of each move (fractional
// extensions and the late-move and attacked-square reductions).
#pragma once

#include "board/types.h"

// Marks a move leaves in the child's ext_flags.
enum : int {
    RECAPTURE_EXT = 8,
    PAWN7_EXT = 16,
};

// Null-move verdict of a node: PRUNE_NONE lets the node go on.
enum : int {
    PRUNE_NONE = 0,
    PRUNE_CUT = 1,
};

// Null-move pruning at a node not in check. `entry_*` describe the transposition-table
// hit (has_entry 0 on a miss). Returns PRUNE_CUT with the node's score in *score, or
// PRUNE_NONE; may set *mate_threat.
int try_null_move(int beta, int ply, int depth, int null_ok, int* mate_threat, int has_entry,
                  int entry_score, int entry_depth, int entry_bound, int* score);

// Futility margin of a node not in check; may lower *depth by one ply for a hopeless
// node at 25..36 twelfths. alpha is compared with the node material mat.
int futility_margin(int alpha, int ply, int* depth, int mat);

// Child depth change of a move just made at ply (replies = number of evasions when it
// gives check, else 0). Writes the child's extension marks to *ext.
int depth_change(Move m, int ply, int depth, int alpha, int orig_alpha, int count, int replies,
                 int full_ext, int mate_threat, int* ext);
