#include "search/quiesce.h"

#include <bit>

#include "board/attacks.h"
#include "board/invariant.h"
#include "board/move.h"
#include "eval/evaluate.h"
#include "movegen/gen.h"
#include "movegen/see.h"
#include "search/ordering.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "shell/records/time_control.h"

namespace {

// A capture is tried when it is expected to win at least this much beyond the
// stand-pat score's distance to alpha.
constexpr int STAND_PAT_MARGIN = 200;

// Bits of a move word that mark a capture or a promotion.
constexpr Move CAPTURE_OR_PROMOTION = 0xf7000;

// Keeps the captures expected to win at least min_gain, the quick difference of piece
// values first and the exchange value where that falls short; each new best estimate
// goes to the front, so the list ends up partly ordered. Returns the new end.
int filter_captures(int first, int end, int min_gain) {
    int best = -INFINITE_SCORE;
    for (int i = first; i < end;) {
        Move m = move_buffer[i].move;
        int q = piece_value[move_captured(m)] - piece_value[move_piece(m)];
        if (q < min_gain) {
            q = see(m);
            if (q < min_gain) {
                move_buffer[i] = move_buffer[--end];
                continue;
            }
        }
        if (q > best) {
            move_to_front(&move_buffer[first], i - first);
            best = q;
        }
        ++i;
    }
    return end;
}

// The move loop of quiesce over list[first, end) of ply. With known_check every move
// gives check. Returns true when the node is decided, with its score in *result;
// otherwise alpha holds the best score so far.
bool quiesce_moves(int& alpha, int beta, int ply, int check_depth, int first, int end,
                   bool known_check, int* result) {
    PlyState& st = search_stack[ply];
    PlyState& child = search_stack[ply + 1];
    st.end = end;
    for (int i = first; i < end; ++i) {
        Move m = move_buffer[i].move;
        st.current = m;
        make_move(m, ply);
        bool check = known_check || (side == WHITE ? is_attacked(w_king_sq, BLACK)
                                                   : is_attacked(b_king_sq, WHITE));
        child.in_check = check;
        if (check) {
            MoveSlot* replies = gen_evasions(&move_buffer[end], ply + 1);
            child.end = int(replies - move_buffer);
            if (child.end == end) {
                unmake_move(m, ply);
                int s = MATE_SCORE - ply;
                if (alpha < s && s < beta) {
                    pv[ply][ply] = m;
                    pv_length[ply] = ply + 1;
                }
                *result = s;
                return true;
            }
        }
        int s = check_depth >= 1 || check ? -quiesce(-beta, -alpha, ply + 1, check_depth - 1)
                                          : -quiesce_plain(-beta, -alpha, ply + 1);
        unmake_move(m, ply);
        if (time_up) {
            *result = 0;
            return true;
        }
        if (s > alpha) {
            if (s >= beta) {
                *result = s;
                return true;
            }
            update_pv(ply, m);
            alpha = s;
        }
    }
    return false;
}

// Whether the checking man does not simply hang on its new square: the safety filter
// allows no worse exchange than that (a pawn that is defended there always passes).
bool check_is_safe(Move m) {
    return !is_hanging(move_piece(m), attackers_after_leaving(move_from(m), move_to(m)));
}

inline MoveSlot* pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men) {
    return side == WHITE ? gen_w_pawn_pushes(list, targets, pinned_men)
                         : gen_b_pawn_pushes(list, targets, pinned_men);
}

inline void mark(MoveSlot* from, MoveSlot* to, Move bits) {
    for (; from < to; ++from) from->move |= bits;
}

// Stand pat and the common start of both functions. Returns true when the node is
// decided (ply limit or a stand-pat cut-off) with its score in *result.
inline bool stand_pat(int& alpha, int beta, int ply, int& min_gain, int* result) {
    if (nodes >= node_budget) {
        request_stop();
        *result = 0;
        return true;
    }
    ++nodes;
    if (ply > sel_depth) sel_depth = ply;
    pv_length[ply] = ply;
    if (ply >= MAX_PLY) {
        time_up = 1;
        *result = 0;
        return true;
    }
    int e = evaluate(alpha, beta, ply);
    if (e > alpha) {
        if (e >= beta) {
            *result = e;
            return true;
        }
        alpha = e;
        min_gain = 0;
    } else {
        min_gain = alpha - e - STAND_PAT_MARGIN;
        if (min_gain < 0) min_gain = 0;
    }
    search_stack[ply].hash_move = 0;
    return false;
}

}  // namespace

MoveSlot* gen_quiet_checks(MoveSlot* list) {
    int own = side, enemy = side ^ 8;
    Square king = enemy == WHITE ? w_king_sq : b_king_sq;
    u64 empty = ~occupancy();
    u64 pinned_men = find_pins();
    u64 knights = piece_bb[own + KNIGHT];
    u64 diag = piece_bb[own + BISHOP] | piece_bb[own + QUEEN];
    u64 orth = piece_bb[own + ROOK] | piece_bb[own + QUEEN];
    MoveSlot* start = list;

    // Discovered checks: an own man first on a line from the enemy king with an own
    // slider of that line's kind behind it.
    u64 candidates = queen_attacks_from(king) & piece_bb[own];
    while (candidates) {
        Square sq = std::countr_zero(candidates);
        candidates &= candidates - 1;
        if (!(xray_behind(sq, king) & piece_bb[own])) continue;
        switch (type_of(board[sq])) {
            case PAWN:
                // a push keeps the line closed when it runs along it
                if (file_of(sq) != file_of(king)) {
                    Square ahead = own == WHITE ? sq + 8 : sq - 8;
                    list = pawn_pushes(list, bit_mask[ahead] & empty, pinned_men);
                }
                break;
            case KING:
                list = gen_piece_moves(list, empty & ~line[king][sq], pinned_men, bit_mask[sq]);
                break;
            case KNIGHT:
                list = gen_piece_moves(list, empty, pinned_men, bit_mask[sq]);
                knights &= ~bit_mask[sq];
                break;
            case BISHOP:
                list = gen_piece_moves(list, empty, pinned_men, bit_mask[sq]);
                diag &= ~bit_mask[sq];
                break;
            case ROOK:
                list = gen_piece_moves(list, empty, pinned_men, bit_mask[sq]);
                orth &= ~bit_mask[sq];
                break;
            default:
                // A queen first on a line from the king would already give check.
                invariant(false, "0", "gen");
        }
    }
    mark(start, list, root_mv_check | root_mv_mate);

    // Direct checks.
    MoveSlot* direct = list;
    u64 pawn_squares = (own == WHITE ? b_pawn_attacks[king] : w_pawn_attacks[king]) & empty;
    if (pawn_squares) list = pawn_pushes(list, pawn_squares, pinned_men);
    if (knights) list = gen_piece_moves(list, knight_attacks[king] & empty, pinned_men, knights);
    if (diag) list = gen_piece_moves(list, bishop_attacks_from(king) & empty, pinned_men, diag);
    if (orth) list = gen_piece_moves(list, rook_attacks_from(king) & empty, pinned_men, orth);
    mark(direct, list, root_mv_check);

    // Safety filter: a discovered check or a king move always passes.
    for (MoveSlot* p = start; p < list;) {
        Move m = p->move;
        if ((m & root_mv_mate) || type_of(move_piece(m)) == KING || check_is_safe(m)) {
            ++p;
        } else {
            *p = *--list;
        }
    }
    return list;
}

int quiesce(int alpha, int beta, int ply, int check_depth) {
    int min_gain, result;
    if (stand_pat(alpha, beta, ply, min_gain, &result)) return result;
    PlyState& st = search_stack[ply];
    int first = search_stack[ply - 1].end;

    if (st.in_check) {
        // The parent generated the evasions; only those that capture or promote stay.
        int end = st.end;
        for (int i = first; i < end;) {
            if (move_buffer[i].move & CAPTURE_OR_PROMOTION)
                ++i;
            else
                move_buffer[i] = move_buffer[--end];
        }
        if (quiesce_moves(alpha, beta, ply, check_depth, first, end, false, &result)) return result;
        return alpha;
    }

    MoveSlot* end = gen_captures(&move_buffer[first], ply);
    int last = filter_captures(first, int(end - move_buffer), min_gain);
    if (quiesce_moves(alpha, beta, ply, check_depth, first, last, false, &result)) return result;

    if (check_depth >= 1) {
        end = gen_quiet_checks(&move_buffer[first]);
        if (quiesce_moves(alpha, beta, ply, check_depth, first, int(end - move_buffer), true,
                          &result))
            return result;
    }
    return alpha;
}

int quiesce_plain(int alpha, int beta, int ply) {
    int min_gain, result;
    if (stand_pat(alpha, beta, ply, min_gain, &result)) return result;
    PlyState& st = search_stack[ply];
    int first = search_stack[ply - 1].end;
    MoveSlot* end = gen_threat_captures(&move_buffer[first], ply);
    st.end = filter_captures(first, int(end - move_buffer), min_gain);
    for (int i = first; i < st.end; ++i) {
        Move m = move_buffer[i].move;
        st.current = m;
        make_move(m, ply);
        // Pins were ignored: a move that leaves the own king attacked is skipped.
        bool illegal =
            side == WHITE ? is_attacked(b_king_sq, WHITE) : is_attacked(w_king_sq, BLACK);
        if (illegal) {
            unmake_move(m, ply);
            continue;
        }
        int s = -quiesce_plain(-beta, -alpha, ply + 1);
        unmake_move(m, ply);
        if (time_up) return 0;
        if (s > alpha) {
            if (s >= beta) return s;
            update_pv(ply, m);
            alpha = s;
        }
    }
    return alpha;
}
