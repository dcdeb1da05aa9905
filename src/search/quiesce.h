// Quiescence search: resolves pending captures (and, while the quiet-check depth lasts,
// quiet checks) below the main search, so that the static evaluation is only trusted
// in quiet positions.
#pragma once

#include "board/types.h"

// Entry point for a child of the main search at ply: captures and queen promotions,
// checks they give and mates in one, positions in check, and quiet checks while
// check_depth >= 1.
int quiesce(int alpha, int beta, int ply, int check_depth);

// The cheap leaf version: captures and queen promotions only, pins ignored in
// generation and legality tested after the move, no check detection.
int quiesce_plain(int alpha, int beta, int ply);

// Appends the quiet checking moves of the side to move at list (discovered checks with
// bits 28 and 29, then direct checks with bit 28) and drops those that only lose the
// checking man; returns the list end.
MoveSlot* gen_quiet_checks(MoveSlot* list);
