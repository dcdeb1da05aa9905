#include "search/ordering.h"

#include "board/position.h"
#include "movegen/gen.h"
#include "movegen/see.h"
#include "search/history.h"
#include "search/search_stack.h"

void update_pv(int ply, Move move) {
    Move* row = pv[ply];
    const Move* child = pv[ply + 1];
    row[ply] = move;
    int len = pv_length[ply + 1];
    for (int i = ply + 1; i < len; ++i) row[i] = child[i];
    pv_length[ply] = len;
}

void move_to_front(MoveSlot* list, int index) {
    MoveSlot slot = list[index];
    for (int i = index; i > 0; --i) list[i] = list[i - 1];
    list[0] = slot;
}

void sort_by_score(MoveSlot* list, int n, int max_passes) {
    for (int start = 0; start < n - 1 && start < max_passes; ++start) {
        bool exchanged = false;
        for (int i = n - 1; i > start; --i) {
            if (list[i].score > list[i - 1].score) {
                MoveSlot t = list[i];
                list[i] = list[i - 1];
                list[i - 1] = t;
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

namespace {

// Removes the move from list[first, end) by moving the last slot into its place;
// true if it was there.
inline bool remove_from(int first, int& end, Move move) {
    for (int i = first; i < end; ++i) {
        if (move_buffer[i].move == move) {
            move_buffer[i] = move_buffer[--end];
            return true;
        }
    }
    return false;
}

// In check: the captures and the killers come forward, the one met last in front,
// and the hash move before them all; the rest keeps generated order.
void order_evasions(PlyState& st, int first) {
    for (int i = first; i < st.end; ++i) {
        Move m = move_buffer[i].move;
        if (move_captured(m) || m == st.killer2 || m == st.killer1)
            move_to_front(&move_buffer[first], i - first);
    }
    if (st.hash_move) {
        for (int i = first; i < st.end; ++i) {
            if (move_buffer[i].move == st.hash_move) {
                move_to_front(&move_buffer[first], i - first);
                break;
            }
        }
    }
}

// Captures: the victim's value minus the capturer's when that wins material, else
// the exchange value; sorted completely.
void generate_captures(PlyState& st, int ply, int first) {
    MoveSlot* end = gen_captures(&move_buffer[first], ply);
    st.end = int(end - move_buffer);
    if (st.hash_move && (move_captured(st.hash_move) || move_promotion(st.hash_move))) {
        if (remove_from(first, st.end, st.hash_move)) st.hash_move = 0;
    }
    for (int i = first; i < st.end; ++i) {
        Move m = move_buffer[i].move;
        int s = piece_value[move_captured(m)] - piece_value[move_piece(m)];
        if (s <= 0) s = see(m);
        move_buffer[i].score = s;
    }
    sort_by_score(&move_buffer[first], st.end - first, MAX_MOVES);
}

// Quiet moves join the captures that lose material; killers first, then by history.
// Only the first few are put in order: most nodes end before reaching the others.
void generate_quiets(PlyState& st, int ply) {
    MoveSlot* end = gen_quiets(&move_buffer[st.end], ply);
    st.end = int(end - move_buffer);
    if (st.hash_move && remove_from(st.next, st.end, st.hash_move)) st.hash_move = 0;
    const u32* table = side == WHITE ? history_white : history_black;
    int killers = 0;
    for (int i = st.next; i < st.end; ++i) {
        Move m = move_buffer[i].move;
        if (m == st.killer1) {
            move_buffer[i].score = i32(history_max + 2);
            ++killers;
        } else if (m == st.killer2) {
            move_buffer[i].score = i32(history_max + 1);
            ++killers;
        } else {
            move_buffer[i].score = i32(table[m & 4095]);
        }
    }
    sort_by_score(&move_buffer[st.next], st.end - st.next, 3 + killers);
}

}  // namespace

Move pick_move(int ply) {
    PlyState& st = search_stack[ply];
    int first = search_stack[ply - 1].end;
    switch (st.stage) {
        case STAGE_START:
            if (st.in_check) {
                st.next = first;
                order_evasions(st, first);
                st.stage = STAGE_LIST;
                break;
            }
            // A table move is made only when it is legal here: the entry may belong to
            // another position with the same key.
            if (st.hash_move && is_legal_when_not_in_check(st.hash_move, ply)) {
                st.next = st.end = first;
                st.stage = STAGE_HASH;
                return st.hash_move;
            }
            st.hash_move = 0;
            [[fallthrough]];
        case STAGE_HASH:
            st.next = first;
            generate_captures(st, ply, first);
            st.stage = STAGE_CAPTURES;
            [[fallthrough]];
        case STAGE_CAPTURES:
            if (st.next < st.end && move_buffer[st.next].score >= 0)
                return move_buffer[st.next++].move;
            generate_quiets(st, ply);
            st.stage = STAGE_LIST;
            break;
        default:
            break;
    }
    return st.next < st.end ? move_buffer[st.next++].move : 0;
}
