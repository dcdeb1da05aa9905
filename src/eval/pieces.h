// Knights, bishops, rooks and queens: piece-square values, outposts, mobility, files and
// the seventh rank; the trapped-piece patterns; the opening terms.
#pragma once

#include "board/types.h"
#include "eval/pawn_table.h"

// Value of one man of the colour on q, from that colour's point of view (positive good
// for it). Rooks and queens read game_phase; rooks the pawn entry's file marks.
int knight_value(int colour, Square q);
int bishop_value(int colour, Square q);
int rook_value(int colour, Square q, const PawnEntry& e);
int queen_value(int colour, Square q);

// All knights, bishops, rooks and queens, White's view.
int piece_terms(const PawnEntry& e);

// Bishops shut in by a pawn, knights caught in a corner; rooks shut in by their own king
// when phase >= 3. White's view.
int trapped_pieces(int phase);

// King between its rooks after castling rights are gone, a man blocking the d- or e-pawn
// on its home square, the queen still at home. White's view.
int opening_terms(int ply);
