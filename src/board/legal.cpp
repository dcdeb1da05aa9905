/*
 * Judges mating material and dead positions, and builds the root move list with its flags. Each
 * legal move is made at ply 0, tested for check and for replies at ply 1, then unmade. Repetitions
 * are looked up in the game record, so its newest entry must already be the current position.
 */
#include "board/legal.h"

#include "board/attacks.h"
#include "board/move.h"
#include "movegen/gen.h"

MoveSlot root_moves[MAX_MOVES];
int root_move_count = 0;

bool has_mating_material(int colour) {
    const int* count = piece_count + colour;
    if (count[PAWN] || count[ROOK] || count[QUEEN]) return true;
    return count[BISHOP] >= 2 || (count[BISHOP] >= 1 && count[KNIGHT] >= 1);
}

bool dead_position() {
    if (w_pawn() | b_pawn() | orth_sliders()) return false;
    const u64 knights = w_knight() | b_knight(), bishops = w_bishop() | b_bishop();
    // x & (x - 1) clears the lowest set bit, so the result is zero exactly when the set holds at
    // most one man.
    if (!knights && !(bishops & (bishops - 1))) return true;  // at most one bishop
    if (!bishops) return !(knights & (knights - 1));          // a single knight
    return !knights && ((bishops & DARK_SQUARES) == 0 || (bishops & ~DARK_SQUARES) == 0);
}

void generate_root_moves() {
    MoveSlot* end = gen_legal(root_moves, 0);
    root_move_count = int(end - root_moves);
    MoveSlot replies[MAX_MOVES];
    for (int i = 0; i < root_move_count; ++i) {
        Move move = root_moves[i].move & ~ROOT_FLAGS;
        make_move(move, 0);
        bool has_reply;
        if (in_check()) {
            move |= root_mv_check;
            // Comparing the returned end with the start of the buffer tells whether any evasion
            // exists.
            has_reply = gen_evasions(replies, 1) != replies;
            if (!has_reply) move |= root_mv_mate;
        } else {
            MoveSlot* reply_end = gen_captures(replies, 1);
            reply_end = gen_quiets(reply_end, 1);
            has_reply = reply_end != replies;
            if (!has_reply) move |= root_mv_draw;
        }
        // a draw by the fifty-move rule, a third occurrence or a dead position
        if (has_reply && (fifty[1] >= 100 || repeats(1, fifty[1], 2) || dead_position()))
            move |= root_mv_draw;
        root_moves[i].move = move;
        root_moves[i].score = 0;
        unmake_move(move, 0);
    }
}
