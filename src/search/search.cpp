#include "search/search.h"

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search/pruning.h"
#include "search/quiesce.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/records/time_control.h"
#include "shell/settings/settings.h"

constinit thread_local int check_counter = 0;
constinit thread_local u64 node_budget = NO_NODE_LIMIT;
int clock_check_interval = 1000;

bool is_draw_after_move(int ply, int needed) {
    int reversible = fifty[ply + 1];
    // Repetition: the same position with the same side to move, 4, 6, 8 ... plies back,
    // first along the search path, then in the game record, never across a capture,
    // pawn move or castling.
    if (repeats(ply + 1, reversible, needed, [](int p) { return search_stack[p].key; }))
        return true;
    if (reversible >= 100) {
        // A mate on the hundredth ply still counts as a mate.
        if (!in_check()) return true;
        MoveSlot* first = &move_buffer[search_stack[ply].end];
        return gen_evasions(first, ply + 1) != first;
    }
    return men_count <= 6 && insufficient_material();
}

namespace {

// Material of the side that has just moved minus that of the side now to move.
inline int mover_balance() { return piece_count[side ^ 8] - piece_count[side]; }

// Replies to the check given by the move just made at ply, generated as the child's
// list; returns their number.
inline int generate_replies(int ply) {
    int first = search_stack[ply].end;
    MoveSlot* end = gen_evasions(&move_buffer[first], ply + 1);
    search_stack[ply + 1].end = int(end - move_buffer);
    return int(end - move_buffer) - first;
}

// Only the main thread keeps the clock and the node limit; a helper shows its node count
// and stops when the main thread does.
void look_at_clock() {
    if (thread_index != 0) {
        if (helper_must_stop(nodes)) time_up = 1;
        return;
    }
    check_time();
    const u64 limit = search_limits.node_limit;
    if (limit != NO_NODE_LIMIT) {
        const u64 helped = helper_nodes();
        node_budget = helped < limit ? limit - helped : 0;
    }
}

inline int child_score(int alpha, int beta, int ply, int depth) {
    return depth > 0 ? -search(-beta, -alpha, ply + 1, depth, 1)
                     : -quiesce(-beta, -alpha, ply + 1, qcd);
}

}  // namespace

int search(int alpha, int beta, int ply, int depth, int null_ok) {
    // 1-3: count the node (the caller's node limit stops the search before it passes),
    // stop at the ply limit, look at the clock now and then.
    if (nodes >= node_budget) {
        request_stop();
        return 0;
    }
    ++nodes;
    if (ply > sel_depth) sel_depth = ply;
    pv_length[ply] = ply;
    if (ply >= MAX_PLY) {
        time_up = 1;
        return 0;
    }
    if (++check_counter > clock_check_interval) {
        check_counter = 0;
        look_at_clock();
        if (time_up) return 0;
    }
    PlyState& st = search_stack[ply];
    PlyState& child = search_stack[ply + 1];

    // From here on the node's window, its depth and what the pruning rules read of the
    // node live in node: alpha and depth are read and changed there only.
    NodeContext node{.alpha = alpha, .beta = beta, .ply = ply, .depth = depth, .null_ok = null_ok};

    // 4: node material of the side to move.
    node.mat = side == WHITE ? w_material() - b_material() : b_material() - w_material();

    // 5: transposition table. A deep enough entry, or a mate found for this side,
    // decides the node when its bound allows.
    TTHit hit{};
    bool found = tt_probe(ply, &hit);
    if (!found) {
        st.hash_move = 0;
    } else {
        st.hash_move = hit.move;
        node.mate_threat = hit.mate_threat;
        if (hit.depth >= node.depth || (hit.score > MATE_BOUND && hit.bound != BOUND_UPPER)) {
            switch (hit.bound) {
                case BOUND_NULL:
                    if (null_ok && hit.score >= beta) return hit.score;
                    break;
                case BOUND_LOWER:
                    if (hit.score >= beta) return hit.score;
                    break;
                case BOUND_UPPER:
                    if (hit.score <= node.alpha) return hit.score;
                    break;
                default:
                    if (node.alpha < hit.score && hit.score < beta && hit.move &&
                        is_legal_move(hit.move, ply)) {
                        pv[ply][ply] = hit.move;
                        pv_length[ply] = ply + 1;
                    }
                    return hit.score;
            }
        }
    }

    // 6: null move and futility margin, only when not in check.
    int margin = 0;
    if (!st.in_check) {
        int score;
        if (try_null_move(node, found ? &hit : nullptr, &score) == PRUNE_CUT) return score;
        margin = futility_margin(node);
    }

    // 7: internal iterative deepening finds a move to search first.
    if (st.hash_move == 0 && beta - node.alpha > 1 && node.depth > 2 * ONE_PLY) {
        search(node.alpha, beta, ply, node.depth - 2 * ONE_PLY, 0);
        if (time_up) return 0;
        if (tt_probe(ply, &hit)) {
            st.hash_move = hit.move;
            node.mate_threat = hit.mate_threat;
        } else {
            st.hash_move = 0;
        }
    }

    // 8-9: the move loop; after the first move null windows, re-searched when they fail high.
    node.orig_alpha = node.alpha;
    node.full_ext = ply >= 3 && ply <= iteration;
    int best = -INFINITE_SCORE, window_top = beta;
    Move best_move = 0;
    bool pruned = false;
    st.stage = STAGE_START;
    while (Move m = pick_move(ply)) {
        st.current = m;
        ++node.count;
        make_move(m, ply);
        child.key = hash_key;
        tt_prefetch(hash_key);
        int score;
        if (is_draw_after_move(ply, ply >= 2 ? 1 : 2)) {
            score = DRAW_SCORE;
            pv_length[ply + 1] = ply + 1;
        } else {
            bool check = in_check();
            child.in_check = check;
            // Futility: a quiet non-checking move cannot lift a hopeless null-window node.
            if (!check && margin && window_top == node.alpha + 1 &&
                node.alpha > margin + mover_balance()) {
                unmake_move(m, ply);
                pruned = true;
                continue;
            }
            int replies = 0;
            if (check) {
                replies = generate_replies(ply);
                if (replies == 0) {
                    unmake_move(m, ply);
                    score = MATE_SCORE - ply;
                    tt_store(ply, node.depth, BOUND_EXACT, node.mate_threat, score, m);
                    if (node.alpha < score && score < beta) {
                        pv[ply][ply] = m;
                        pv_length[ply] = ply + 1;
                    }
                    return score;
                }
            }
            int ext;
            int delta = depth_change(node, m, replies, &ext);
            child.ext_flags = ext;
            score = child_score(node.alpha, window_top, ply, node.depth + delta);
            if (score > node.alpha && (score < beta || delta < -ONE_PLY) && node.count > 1) {
                if (time_up) {
                    unmake_move(m, ply);
                    return 0;
                }
                // A quiescence child in check keeps only part of its reply list.
                if (check) generate_replies(ply);
                score = child_score(node.alpha, beta, ply,
                                    node.depth + (delta > -ONE_PLY ? delta : -ONE_PLY));
            }
        }
        unmake_move(m, ply);
        if (time_up) return 0;
        if (score > best) {
            best = score;
            if (score > node.alpha) {
                if (score >= beta) {
                    tt_store(ply, node.depth, BOUND_LOWER, node.mate_threat, score, m);
                    update_history(m, ply, node.depth);
                    return score;
                }
                update_pv(ply, m);
                best_move = m;
                node.alpha = score;
            }
        }
        window_top = node.alpha + 1;
    }

    // 10: store the result.
    if (best_move) {
        tt_store(ply, node.depth, BOUND_EXACT, node.mate_threat, best, best_move);
        update_history(best_move, ply, node.depth);
        return best;
    }
    if (node.count == 0) return DRAW_SCORE;  // stalemate: a mate was found one ply earlier
    int result = pruned ? node.alpha : best;
    tt_store(ply, node.depth, BOUND_UPPER, node.mate_threat, result, 0);
    return result;
}
