// Attack tests, the legal move list of the game position with its root flags,
// and the material rule of the game-end tests.
#pragma once

#include "board/attacks.h"
#include "board/position.h"

// True if a man of colour `by` attacks sq. The cheap leaper tests come first.
inline bool is_attacked(Square sq, int by) {
    if (by == BLACK) {
        if (w_pawn_attacks[sq] & b_pawn) return true;
        if (knight_attacks[sq] & b_knight) return true;
        if (bishop_attacks_from(sq) & diag_sliders & b_men) return true;
        if (rook_attacks_from(sq) & orth_sliders & b_men) return true;
        return (king_attacks[sq] & b_king) != 0;
    }
    if (b_pawn_attacks[sq] & w_pawn) return true;
    if (knight_attacks[sq] & w_knight) return true;
    if (bishop_attacks_from(sq) & diag_sliders & w_men) return true;
    if (rook_attacks_from(sq) & orth_sliders & w_men) return true;
    return (king_attacks[sq] & w_king) != 0;
}

// Whether the side to move is in check.
inline bool in_check() {
    return side == WHITE ? is_attacked(w_king_sq, BLACK) : is_attacked(b_king_sq, WHITE);
}

// All men of both colours that attack sq with the current occupancy.
inline u64 attackers_of(Square sq) {
    return (w_pawn_attacks[sq] & b_pawn) | (b_pawn_attacks[sq] & w_pawn) |
           (knight_attacks[sq] & (w_knight | b_knight)) | (king_attacks[sq] & (w_king | b_king)) |
           (bishop_attacks_from(sq) & diag_sliders) | (rook_attacks_from(sq) & orth_sliders);
}

// A side can mate with a pawn, a rook or a queen, two bishops, or bishop and knight.
bool has_mating_material(int colour);
inline bool insufficient_material() {
    return !has_mating_material(WHITE) && !has_mating_material(BLACK);
}
// No sequence of legal moves can mate: bare kings, a single knight or bishop, or bishops
// all on squares of one colour. The game ends drawn only then; a front end refuses a draw
// claim in other positions without mating material (two knights, knight against knight).
bool dead_position();

// The legal moves of the game position, with root_mv_check, root_mv_mate, root_mv_draw.
extern MoveSlot root_moves[MAX_MOVES];
extern int root_move_count;
void generate_root_moves();
