// Move ordering of the alpha-beta search: the staged picker (hash move, captures by
// material or exchange value, then quiet moves by killers and history), the
// principal-variation update and the reordering of the root list.
#pragma once

#include "board/types.h"

enum : int {
    STAGE_START = 0,     // nothing handed out yet
    STAGE_HASH = 1,      // the hash move has been handed out, no list generated yet
    STAGE_CAPTURES = 2,  // captures sorted; handing out those that do not lose material
    STAGE_LIST = 999,    // the list is final; handing out the rest in order
};

// The next move of the node at ply, or 0 when none is left. The caller sets the ply's
// stage to STAGE_START before the first call; the ply's list starts at the parent's end.
// In check the list is the reply list the parent generated.
Move pick_move(int ply);

// Puts move in front of the line found by the child at ply + 1.
void update_pv(int ply, Move move);

// Moves list[index] (move and score) to list[0]; the slots before it move one place back.
void move_to_front(MoveSlot* list, int index);

// Stable sort of list[0, n) by score, highest first: repeated passes that bring the
// highest remaining score forward by neighbour exchanges, strictly greater moving up.
// At most max_passes passes are made (the rest stays in order); a pass without an
// exchange ends the sort.
void sort_by_score(MoveSlot* list, int n, int max_passes);
