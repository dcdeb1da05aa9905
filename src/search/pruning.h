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

// What the rules know of the node being searched. The node search keeps its state
// here and hands it to the rules; only the fields marked so are changed by them.
struct NodeContext {
    int alpha = 0;  // lower end of the window, as the move loop has raised it
    int beta = 0;   // upper end of the window
    int ply = 0;
    int depth = 0;        // twelfths of a ply; the futility rule may lower it by a ply
    int null_ok = 0;      // a null move is allowed at this node
    int mat = 0;          // material balance of the side to move
    int mate_threat = 0;  // a mate threat is pending; a null move that is mated sets it
    int orig_alpha = 0;   // alpha at the start of the move loop
    int full_ext = 0;     // 1 when 3 <= ply <= iteration: extensions count in full
    int count = 0;        // moves taken at the node so far, the current one included
};

struct TTHit;

// Null-move pruning at a node not in check; hit is the node's table entry, nullptr on
// a miss. Returns PRUNE_CUT with the node's score in *score, or PRUNE_NONE; may set
// node.mate_threat.
int try_null_move(NodeContext& node, const TTHit* hit, int* score);

// Futility margin of a node not in check; may lower node.depth by one ply for a
// hopeless node at 25..36 twelfths.
int futility_margin(NodeContext& node);

// Child depth change of move m just made at the node (replies = number of evasions when
// it gives check, else 0). Writes the child's extension marks to *ext.
int depth_change(const NodeContext& node, Move m, int replies, int* ext);
