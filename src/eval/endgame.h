// Endgame knowledge for at most three men besides the kings: pawns against a bare king,
// the basic mates, knight and pawn against pawn; and the rule that a side which cannot
// win is never scored as better.
#pragma once

// Material signature: each man other than the kings adds its own power of four.
int material_signature();

// The term of the recognised endings, White's view; 0 for every other material.
int endgame_knowledge();

// Win recognisers for pawns against a bare king: a winning score (375 and more) or 0.
int pawn_ending_white();
int pawn_ending_black();

// Adjusts a late-endgame score t (White's view) so that a side that cannot win (has no
// mating material) is never ahead: a draw when neither can, at least 25 for the only side
// that can.
int mating_material(int t);
