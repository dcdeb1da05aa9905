// King safety while pieces are on the board, and king placement in the endgame.
#pragma once

#include "eval/pawn_table.h"

// The attack on one colour's king: its danger index before the attacker pattern is added,
// and the enemy men taking part, whose kinds make up the pattern (the men bearing on the
// squares around the king and on the squares beyond those in front of it, and the sliders
// lined up behind an attacker of a square in front of it).
struct KingAttack {
    int index;
    u64 men;
};
KingAttack king_attack(int colour);

// The danger term of one colour's king, from that colour's point of view (0 or less,
// plus the shelter bonus of a castled king), before any style scaling.
int king_term(int colour, const PawnEntry& e);

// White's king term minus Black's; the engine's own term is scaled by style.
int king_safety(const PawnEntry& e);

// Endgame king placement: both kings read the table chosen by the wings that still
// hold pawns. White's view.
int king_endgame_placement();
