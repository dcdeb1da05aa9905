// Pawn structure: the facts of the pawns, computed once per pawn configuration and
// kept in the pawn table (the blocked-pawn term also reads the side the engine plays).
#pragma once

#include "eval/pawn_table.h"

// The entry of the current pawn configuration: the table's slot when it holds this
// pawn_key, otherwise freshly computed and stored in the slot. The result is a copy.
PawnEntry probe_pawn_table();

// Computes the entry of the current pawns without touching the table.
PawnEntry compute_pawn_entry();

// Weighted score of one colour's pawns (White's and Black's both count positive here).
// Marks passed and candidate files in e as it goes; 0 when the colour has no pawns.
int pawn_structure(int colour, PawnEntry& e);

// White pawns with a black pawn directly in front of them.
int blocked_pawn_pairs();

// Shelter value of a colour's pawns in front of a castled king: the king side (files
// f-h) when king_side, else the queen side (files c-a). At most 15.
int shelter_value(int colour, bool king_side);
