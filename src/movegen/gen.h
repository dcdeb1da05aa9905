// Legal staged move generators for the side to move. Each writes Move words into a
// caller-supplied list (256 slots always suffice) and returns the end of what it wrote.
// Sets are walked lowest square first; the order of groups is fixed because the
// searches take moves in generated order.
#pragma once

#include "board/types.h"

// Pinned men of the side to move and, per pinned man, the squares it may move to
// (the pinner's square and the squares between it and the own king).
extern constinit thread_local u64 pinned;
extern constinit thread_local u64 pin_line[64];
// Recomputes the pins unless hash_key is unchanged since the last call.
u64 find_pins();

// Moves of `men` (no pawns) to `targets`, pins respected, king steps tested for attacks.
MoveSlot* gen_piece_moves(MoveSlot* list, u64 targets, u64 pinned_men, u64 men);
// Captures, en passant and queen promotions (side to move not in check).
MoveSlot* gen_captures(MoveSlot* list, int ply);
// The same moves as gen_captures, with no man treated as pinned (threat detection).
MoveSlot* gen_threat_captures(MoveSlot* list, int ply);
// Castling, non-captures and under-promotions (side to move not in check).
MoveSlot* gen_quiets(MoveSlot* list, int ply);
// Every legal move when the side to move is in check.
MoveSlot* gen_evasions(MoveSlot* list, int ply);
// Non-promoting single and double pushes onto targets.
MoveSlot* gen_w_pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men);
MoveSlot* gen_b_pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men);
// En-passant captures onto ep.
MoveSlot* gen_ep_captures(MoveSlot* list, Square ep, u64 pinned_men);

// Whether move (its root flags ignored) is a legal move of the side to move at ply. A
// move read from the transposition table is tested so before it is made: the entry may
// belong to another position with the same key.
bool is_legal_move(Move move, int ply);
// The same when the side to move is known not to be in check.
bool is_legal_when_not_in_check(Move move, int ply);

// All legal moves of the side to move at ply (evasions in check, else captures then
// quiet moves), in the order the root list uses.
MoveSlot* gen_legal(MoveSlot* list, int ply);
