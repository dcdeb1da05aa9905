#include "search/pruning.h"

#include "board/move.h"
#include "eval/evaluate.h"
#include "movegen/gen.h"
#include "movegen/see.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_stack.h"
#include "search/tt.h"
#include "shell/settings/settings.h"

namespace {

// Depth bonus of a check by the number of legal replies (five or more share the last).
constexpr int CHECK_REPLY_BONUS[6] = {0, 12, 1, 0, 0, -1};

inline int pieces_of(int colour) { return piece_count[colour + 4]; }
inline int material_of(int colour) { return piece_count[colour]; }

}  // namespace

int try_null_move(NodeContext& node, const TTHit* hit, int* score) {
    const int beta = node.beta, ply = node.ply, depth = node.depth;
    int reduction = depth > nad ? 3 * ONE_PLY : 2 * ONE_PLY;
    // No null move while a mate threat is pending, nor when the table already says a
    // search as deep as the null move's would fail low.
    if (node.mate_threat) return PRUNE_NONE;
    if (hit && hit->score < beta && hit->depth >= depth - reduction &&
        (hit->bound == BOUND_UPPER || hit->bound == BOUND_EXACT))
        return PRUNE_NONE;
    int own_pieces = pieces_of(side);
    if (!node.null_ok || own_pieces == 0) return PRUNE_NONE;
    int ev = evaluate(beta - 1, INFINITE_SCORE, ply);
    if (ev < beta) return PRUNE_NONE;

    PlyState& st = search_stack[ply];
    PlyState& child = search_stack[ply + 1];
    st.end = search_stack[ply - 1].end;  // the child's lists start here
    if (depth > ONE_PLY || own_pieces <= 3) {
        make_null_move(ply);
        st.current = 0;
        child.in_check = 0;
        child.ext_flags = 0;
        child.key = hash_key;
        int nd = depth - reduction - ONE_PLY;
        int s = nd > 0 ? -search(-beta, -beta + 1, ply + 1, nd, 0)
                       : -quiesce(-beta, -beta + 1, ply + 1, qcd);
        unmake_null_move(ply);
        if (time_up) {
            *score = 0;
            return PRUNE_CUT;
        }
        if (s >= beta) {
            tt_store(ply, depth, BOUND_NULL, node.mate_threat, s, 0);
            *score = s;
            return PRUNE_CUT;
        }
        if (s < -MATE_BOUND) node.mate_threat = 1;
        return PRUNE_NONE;
    }

    // Near the leaves a static threat test stands in for the null-move search: does the
    // opponent, moving twice, have a capture that wins back the surplus over beta?
    int margin = ev - beta;
    make_null_move(ply);
    MoveSlot* first = &move_buffer[st.end];
    MoveSlot* end = gen_threat_captures(first, ply + 1);
    bool threat = false;
    for (MoveSlot* p = first; p < end; ++p) {
        Move m = p->move;
        if (piece_value[move_captured(m)] - piece_value[move_piece(m)] >= margin ||
            see(m) >= margin) {
            threat = true;
            break;
        }
    }
    unmake_null_move(ply);
    if (threat) return PRUNE_NONE;
    tt_store(ply, depth, BOUND_NULL, node.mate_threat, ev, 0);
    *score = ev;
    return PRUNE_CUT;
}

int futility_margin(NodeContext& node) {
    const int alpha = node.alpha, mat = node.mat;
    int own = pieces_of(side), opponent = pieces_of(side ^ 8);
    int ext = search_stack[node.ply].ext_flags;
    int margin;
    if (node.depth > 3 * ONE_PLY || opponent <= 1) {
        margin = 0;
    } else if (node.depth <= ONE_PLY) {
        margin = own >= 2 ? 300 : (ext == 0 ? 600 : 0);
    } else if (node.depth <= 2 * ONE_PLY) {
        margin = ext == 0 ? 600 : 0;
    } else if (alpha >= mat + 900 && ext == 0 && own >= 4) {
        // Far behind alpha with two or three plies left: search one ply less.
        node.depth -= ONE_PLY;
        margin = 600;
    } else {
        margin = 0;
    }
    if (alpha < mat + margin) margin = 0;
    return margin;
}

int depth_change(const NodeContext& node, Move m, int replies, int* ext) {
    const int ply = node.ply, depth = node.depth, alpha = node.alpha, count = node.count;
    const int orig_alpha = node.orig_alpha, full_ext = node.full_ext;
    const PlyState& st = search_stack[ply];
    Move prev = search_stack[ply - 1].current;
    int delta = -ONE_PLY;
    *ext = 0;
    bool check = replies > 0;
    if (check) {
        // Checks extend by a ply (half a ply outside the full-extension plies), more
        // when the reply is forced, and a little after a capture.
        int bonus = CHECK_REPLY_BONUS[replies < 5 ? replies : 5];
        int base = ONE_PLY;
        if (!full_ext) {
            base = ONE_PLY / 2;
            bonus /= 2;
        }
        delta = base + bonus - ONE_PLY;
        if (move_captured(prev)) delta += 1;
    } else {
        int captured = move_captured(m);
        if (captured && type_of(captured) != PAWN && !(st.ext_flags & RECAPTURE_EXT) &&
            move_to(m) == move_to(prev) &&
            piece_value[captured] == piece_value[move_captured(prev)]) {
            *ext = RECAPTURE_EXT;
            delta = full_ext ? 0 : -ONE_PLY / 2;
        }
        // side is now the opponent of the mover.
        if (node.mate_threat && material_of(side) - material_of(side ^ 8) < 200)
            delta += full_ext ? 8 : 4;
        if (type_of(move_piece(m)) == PAWN) {
            int rank = rank_of(move_to(m));
            if (rank == 1 || rank == 6) {
                *ext |= PAWN7_EXT;
                delta += full_ext ? 8 : 4;
            }
        }
        if (delta > 0) delta = 0;
    }

    // Late moves of a quiet node, with nothing extended around them, lose a second ply.
    if (count >= 16 && orig_alpha < 100 + material_of(side ^ 8) - material_of(side) && *ext == 0 &&
        alpha == orig_alpha && depth > ONE_PLY && pieces_of(side) >= 2 && ply >= 2 &&
        st.ext_flags == 0 && search_stack[ply - 2].ext_flags == 0)
        return -2 * ONE_PLY;

    // Quiet moves onto squares where the man is likely lost lose two thirds of a ply.
    if (!check && !move_captured(m) && count >= 3 && is_hanging(move_to(m))) delta -= 8;
    return delta;
}
