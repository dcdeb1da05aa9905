/*
 * Makes and unmakes moves on the one global position, updating board, bitboards, rotated
 * occupancies and keys incrementally. What cannot be worked out backwards (en-passant square,
 * castling rights, fifty count) is kept per ply: make_move reads entry ply and writes entry ply +
 * 1, and unmake_move needs both, so moves are unmade in reverse order with the same ply. play_move
 * and take_back work on the game itself: they use ply 0, keep entry 0 as the current state and
 * maintain the game record.
 */
#include "board/move.h"

#include "board/attacks.h"
#include "board/castling.h"
#include "board/invariant.h"
#include "board/legal.h"
#include "board/position.h"

namespace {

// Moves a man between two squares with every bitboard, rotated-occupancy and key update.
inline void shift_man(int man, Square from, Square to) {
    // The updates below are XOR toggles, so a wrong man or an occupied target would corrupt the
    // sets instead of moving a bit.
    invariant(board[from] == man && board[to] == ESQ, "board[b1]==c1 && board[b2]==ESQ", "move");
    board[from] = ESQ;
    board[to] = man;
    u64 both = bit_mask[from] | bit_mask[to];
    piece_bb[man] ^= both;
    // The colour bit alone, 0 or 8, indexes the set of all men of that colour.
    piece_bb[man & 8] ^= both;
    occ_file ^= bit_mask_file[from] | bit_mask_file[to];
    occ_a8h1 ^= bit_mask_a8h1[from] | bit_mask_a8h1[to];
    occ_a1h8 ^= bit_mask_a1h8[from] | bit_mask_a1h8[to];
    u64 keys = piece_key(man, from) ^ piece_key(man, to);
    hash_key ^= keys;
    if (type_of(man) == PAWN) {
        pawn_key ^= keys;
    } else {
        // Two separate tests, because a queen belongs to both slider sets.
        if (is_diag_slider(man)) diag_sliders() ^= both;
        if (is_orth_slider(man)) orth_sliders() ^= both;
    }
}

// Castling by the general rule: the king and the rook may each stay, and either may land
// where the other stood, so both leave the board before either lands. Ends make_move
// (the rights and the en-passant square are done): the counter and the side to move.
void castle_generally(Move move, int ply) {
    const int index = castle_index_of(move);
    const Square rook_from = castling_squares.rook_from[index], rook_to = CASTLE_ROOK_TO[index];
    const int rook = board[rook_from];
    remove_piece(rook, rook_from);
    // A king already on its target, such as g1 castling king side, must skip shift_man, whose
    // check demands an empty target.
    if (move_from(move) != move_to(move))
        shift_man(move_piece(move), move_from(move), move_to(move));
    place_piece(rook, rook_to);
    fifty[ply + 1] = 0;
    side ^= 8;
    hash_key ^= side_key;
}

// The rook leaves first because it may stand on the king's home square, as after castling with the
// king from f1. unmake_move has already restored the side, the state keys and the king square.
void uncastle_generally(Move move) {
    const int index = castle_index_of(move);
    const Square rook_from = castling_squares.rook_from[index], rook_to = CASTLE_ROOK_TO[index];
    const int rook = board[rook_to];
    remove_piece(rook, rook_to);
    if (move_from(move) != move_to(move))
        shift_man(move_piece(move), move_to(move), move_from(move));
    place_piece(rook, rook_from);
}

}  // namespace

// Does not test whether the mover's king is left in check. The side to move changes only at the
// end, so the switch can read side as the mover's.
void make_move(Move move, int ply) {
    const Square from = move_from(move), to = move_to(move);
    const int piece = move_piece(move), captured = move_captured(move), kind = move_kind(move);

    ep_square[ply + 1] = 0;
    fifty[ply + 1] = (captured || type_of(piece) == PAWN) ? 0 : fifty[ply] + 1;
    // A captured rook takes the slower branch too, since it may end a right of the opponent.
    if (keeps_castling(piece) && type_of(captured) != ROOK) {
        castle_rights[ply + 1] = castle_rights[ply];
    } else {
        int rights = castle_rights[ply];
        if (piece == W_KING) {
            rights &= ~(W_CASTLE_K | W_CASTLE_Q);
            w_king_sq = to;
        } else if (piece == B_KING) {
            rights &= ~(B_CASTLE_K | B_CASTLE_Q);
            b_king_sq = to;
        } else if (type_of(piece) == ROOK) {
            rights &= castle_rights_kept[from];
        }
        // Both masks can apply: in standard chess a rook going from h1 to take on h8 ends the
        // king-side right of each colour.
        if (type_of(captured) == ROOK) rights &= castle_rights_kept[to];
        castle_rights[ply + 1] = rights;
        hash_key ^= state_keys[castle_rights[ply]] ^ state_keys[rights];
    }
    // The old en-passant key goes out; a new one comes in only under KIND_DOUBLE_PUSH. With no
    // square set nothing is added, so state_keys[0] has to be zero for unmake_move to cancel
    // exactly.
    hash_key ^= state_keys[ep_square[ply]];

    int man = piece;
    switch (kind) {
        case KIND_CASTLE_KING:
            if (castling_is_general) [[unlikely]]
                return castle_generally(move, ply);
            // Only the rook moves here, h1 (7) to f1 (5) for White; the king follows in the shared
            // shift_man below.
            shift_man(board[from + 3], from + 3, from + 1);
            fifty[ply + 1] = 0;
            break;
        case KIND_CASTLE_QUEEN:
            if (castling_is_general) [[unlikely]]
                return castle_generally(move, ply);
            shift_man(board[from - 4], from - 4, from - 1);
            fifty[ply + 1] = 0;
            break;
        case KIND_EN_PASSANT:
            // The taken pawn stands one rank behind the target: White capturing on d6 (43) removes
            // the pawn on d5 (35).
            remove_piece(captured, side == WHITE ? to - 8 : to + 8);
            break;
        case KIND_PROMOTION:
            // The pawn is exchanged on its from square, so the shared shift_man then carries the
            // new piece.
            remove_piece(piece, from);
            man = (piece & 8) + move_promotion(move);
            place_piece(man, from);
            if (captured) remove_piece(captured, to);
            break;
        case KIND_DOUBLE_PUSH: {
            // the en-passant square counts only when an enemy pawn could take there
            Square ep = side == WHITE ? to - 8 : to + 8;
            u64 enemy_pawns = side == WHITE ? b_pawn() : w_pawn();
            // The file masks stop wrap-around: h4 (31) shifted up gives a5 (32), which is no
            // neighbour.
            u64 beside = ((bit_mask[to] << 1) & ~FILE_A) | ((bit_mask[to] >> 1) & ~FILE_H);
            if (beside & enemy_pawns) {
                ep_square[ply + 1] = ep;
                hash_key ^= state_keys[ep];
            }
            break;
        }
        default:
            // The target must be empty before shift_man runs.
            if (captured) remove_piece(captured, to);
            break;
    }
    shift_man(man, from, to);
    side ^= 8;
    hash_key ^= side_key;
}

void unmake_move(Move move, int ply) {
    const Square from = move_from(move), to = move_to(move);
    const int piece = move_piece(move), captured = move_captured(move), kind = move_kind(move);

    // Switched back first, so the en-passant case below again sees the mover's side.
    side ^= 8;
    hash_key ^= side_key ^ state_keys[ep_square[ply + 1]] ^ state_keys[ep_square[ply]];
    if (!keeps_castling(piece) || type_of(captured) == ROOK) {
        hash_key ^= state_keys[castle_rights[ply]] ^ state_keys[castle_rights[ply + 1]];
        if (piece == W_KING) w_king_sq = from;
        if (piece == B_KING) b_king_sq = from;
    }

    switch (kind) {
        case KIND_CASTLE_KING:
            if (castling_is_general) [[unlikely]]
                return uncastle_generally(move);
            shift_man(board[from + 1], from + 1, from + 3);
            shift_man(piece, to, from);
            return;
        case KIND_CASTLE_QUEEN:
            if (castling_is_general) [[unlikely]]
                return uncastle_generally(move);
            shift_man(board[from - 1], from - 1, from - 4);
            shift_man(piece, to, from);
            return;
        case KIND_EN_PASSANT:
            shift_man(piece, to, from);
            place_piece(captured, side == WHITE ? to - 8 : to + 8);
            return;
        case KIND_PROMOTION:
            // The pawn replaces the promoted piece on the target square, so the common shift_man
            // below can take it home.
            remove_piece(board[to], to);
            place_piece(piece, to);
            break;
        default:
            break;
    }
    shift_man(piece, to, from);
    // Only now is the square free for the captured man.
    if (captured) place_piece(captured, to);
}

void make_null_move(int ply) {
    castle_rights[ply + 1] = castle_rights[ply];
    ep_square[ply + 1] = 0;
    fifty[ply + 1] = fifty[ply] + 1;
    side ^= 8;
    hash_key ^= state_keys[ep_square[ply]] ^ side_key;
}

// The men never moved and entry ply is untouched, so repeating the same XORs restores the key.
void unmake_null_move(int ply) {
    side ^= 8;
    hash_key ^= side_key ^ state_keys[ep_square[ply]];
}

int play_move(Move move) {
    make_move(move, 0);
    // An entry holds a position and the move played from it; the resulting position goes into the
    // next entry.
    game_history[history_top].move = move;
    HistoryEntry& next = game_history[history_top + 1];
    next.key = hash_key;
    next.ep = ep_square[1];
    next.fifty = fifty[1];
    next.castle = castle_rights[1];
    ep_square[0] = ep_square[1];
    castle_rights[0] = castle_rights[1];
    fifty[0] = fifty[1];
    if (history_top + 1 >= 200) {
        // drop the 20 oldest entries to make room
        for (int i = 0; i <= history_top - 19; ++i) game_history[i] = game_history[i + 20];
        // With history_top at 199 the new entry is at 200; entries 20 to 200 move to 0 to 180, and
        // 180 becomes the top.
        history_top -= 19;
    } else {
        history_top += 1;
    }
    // White to move means Black has just completed the full move.
    if (side == WHITE) move_number += 1;
    generate_root_moves();

    int result;
    // The draw rules are consulted only when a legal move exists, so mate takes precedence over
    // the fifty-move count.
    if (root_move_count > 0) {
        if (fifty[0] >= 100)
            result = RESULT_FIFTY_MOVES;
        else if (repeats(0, fifty[0], 2))
            result = RESULT_REPETITION;
        else if (dead_position())
            result = RESULT_NO_MATERIAL;
        else
            result = RESULT_NONE;
    } else if (in_check()) {
        result = side == BLACK ? RESULT_BLACK_MATED : RESULT_WHITE_MATED;
    } else {
        result = RESULT_STALEMATE;
    }
    // The flags generate_root_moves put on the move must agree with the result, so callers have to
    // pass a move that carries them.
    if (result >= RESULT_STALEMATE) invariant(move & root_mv_draw, "move & root_mv_draw", "move");
    if (result == RESULT_BLACK_MATED || result == RESULT_WHITE_MATED)
        invariant(move & root_mv_mate, "move & root_mv_mate", "move");
    return result;
}

int take_back() {
    if (history_top == 0) return 0;
    // unmake_move reads the state after the move from entry 1, so it is refilled from entry 0
    // before that takes the older values.
    ep_square[1] = ep_square[0];
    castle_rights[1] = castle_rights[0];
    fifty[1] = fifty[0];
    history_top -= 1;
    const HistoryEntry& entry = game_history[history_top];
    ep_square[0] = entry.ep;
    castle_rights[0] = entry.castle;
    fifty[0] = entry.fifty;
    unmake_move(entry.move, 0);
    // Black to move again means the move taken back was Black's, which had raised the number.
    if (side == BLACK) move_number -= 1;
    generate_root_moves();
    return 1;
}

int take_back_two() {
    // Checked up front, so that one move is not taken back when two are unavailable.
    if (history_top < 2) return 0;
    take_back();
    return take_back();
}
