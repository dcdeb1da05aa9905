#include "search/root_search.h"

#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/search_stack.h"
#include "search/tt.h"
#include "shell/display.h"
#include "shell/io.h"
#include "shell/loop_state.h"
#include "shell/notation.h"
#include "shell/settings.h"
#include "shell/time_control.h"

int best_score = 0;
int time_up = 0;
int root_unstable = 0;
u32 nodes = 0;
int iteration = 0;
int root_alpha = -INFINITE_SCORE;
int root_beta = INFINITE_SCORE;
int easy_move = 0;
int own_material_percent[5] = {100, 100, 100, 100, 100};
int opponent_material_percent[5] = {100, 100, 100, 100, 100};

namespace {

// Floor division by 2, also for negative numbers.
inline int half_down(int x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }

// Clears the lowest set bit.
inline int drop_lowest_bit(int x) { return x & (x - 1); }

// Material values scaled by the two percentage tables, then material recomputed.
void rebuild_material() {
    static constexpr int types[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    for (int colour : {WHITE, BLACK}) {
        const int* percent = colour == side ? own_material_percent : opponent_material_percent;
        int sign = colour == WHITE ? 1 : -1;
        for (int i = 0; i < 5; ++i)
            signed_piece_value[colour + types[i]] =
                sign * (piece_value[types[i]] * percent[i] / 100);
    }
    material = 0;
    for (int sq = 0; sq < 64; ++sq) material += signed_piece_value[board[sq]];
}

// Makes root move m at ply 0 and prepares ply 1; returns the depth change (a check
// is searched a ply deeper than a quiet move) or 1 when m mates.
int enter_root_move(Move m, int root_end) {
    search_stack[0].current = m;
    make_move(m, 0);
    PlyState& child = search_stack[1];
    child.key = hash_key;
    child.ext_flags = 0;
    child.in_check = in_check();
    if (!child.in_check) return -ONE_PLY;
    MoveSlot* end = gen_evasions(&move_buffer[root_end], 1);
    child.end = int(end - move_buffer);
    return end == &move_buffer[root_end] ? 1 : 0;
}

// Whether m can be made in the current position: its man on its origin and its
// destination holding what it captures (for en passant: empty, the pawn behind it).
bool playable(Move m) {
    Square from = move_from(m), to = move_to(m);
    if (m == 0 || board[from] != move_piece(m)) return false;
    switch (move_kind(m)) {
        case KIND_EN_PASSANT:
            return board[to] == ESQ && board[side == WHITE ? to - 8 : to + 8] == move_captured(m);
        case KIND_CASTLE_KING:
            return board[to] == ESQ && board[from + 1] == ESQ && board[from + 3] == (side | ROOK);
        case KIND_CASTLE_QUEEN:
            return board[to] == ESQ && board[from - 1] == ESQ && board[from - 3] == ESQ &&
                   board[from - 4] == (side | ROOK);
        default:
            return board[to] == move_captured(m);
    }
}

// Stores the principal variation so that the next iteration finds it as hash moves.
void store_pv(int depth, int score) {
    int k = 0;
    for (; k < pv_length[0]; ++k) {
        Move m = pv[0][k];
        if (!playable(m)) break;
        tt_store(k, depth - ONE_PLY * k, BOUND_EXACT, 0, k % 2 == 0 ? score : -score, m);
        make_move(m, k);
    }
    while (k-- > 0) unmake_move(pv[0][k], k);
}

}  // namespace

int mate_distance(int score) {
    if (std::abs(score) < MATE_BOUND) return 0;
    if (score > MATE_BOUND) return half_down(31001 - score);
    return -half_down(score + 31000);
}

void print_thinking(int score, int mark) {
    if (post_level == 0 || iteration <= post_level) return;
    int n = mate_distance(score);
    char first[40];
    std::snprintf(first, sizeof first, "%s%s", move_to_san(pv[0][0], true),
                  mark > 0   ? "!"
                  : mark < 0 ? "?"
                             : "");
    if (xboard_mode) {
        int shown = n == 0 ? score : score > 0 ? score + 1767 : score - 1767;
        std::printf("%d %d %ld %ld %s", iteration, shown, long(elapsed() / 10), long(nodes), first);
        for (int k = 1; k < pv_length[0]; ++k) std::printf(" %s", move_to_san(pv[0][k], false));
        std::printf("\n");
        std::fflush(stdout);
        return;
    }
    print_line("%2d", iteration);
    if (n != 0) {
        char mate[16];
        if (n > 0)
            std::snprintf(mate, sizeof mate, "M%d", n);
        else
            std::snprintf(mate, sizeof mate, "-M%d", -n);
        std::printf(" %6s", mate);  // the console only
        std::fflush(stdout);
    } else {
        print_raw(" %6d", score);
    }
    print_raw(" %s %-6s", node_text(nodes), first);
    for (int k = 1; k < pv_length[0]; ++k) {
        print_raw(" %s", move_short(pv[0][k]));
        if (k % 8 == 0 && k + 1 < pv_length[0]) print_line("                      ");
    }
}

Move search_root() {
    allocate_time();
    // stored scores are unreliable when the root position has occurred before
    if (repeats(0, fifty[0], 1) || fifty[0] > 90)
        tt_clear();
    else
        age_search_tables();
    rebuild_material();

    int n = root_move_count;
    if (n == 0) return 0;
    MoveSlot* list = move_buffer;
    for (int i = 0; i < n; ++i) list[i] = {root_moves[i].move, 0};
    PlyState& root = search_stack[0];
    root.key = hash_key;
    root.next = 0;
    root.end = n;
    root.in_check = in_check();
    root.ext_flags = 0;
    check_counter = -2147483647;  // no time check before the first iteration
    iteration = 1;
    nodes = 0;

    // Preliminary pass: a shallow search of every move orders the list; a mate in one
    // ends the search at once.
    for (int i = 0; i < n; ++i) {
        Move m = list[i].move;
        int delta = enter_root_move(m, n);
        if (delta == 1) {
            list[i].score = MATE_SCORE;
            unmake_move(m, 0);
            break;
        }
        list[i].score = (m & root_mv_draw)
                            ? DRAW_SCORE
                            : -search(-INFINITE_SCORE, INFINITE_SCORE, 1, ONE_PLY + delta, 0);
        unmake_move(m, 0);
    }
    sort_by_score(list, n, n);
    best_score = list[0].score;
    const int first_score = list[0].score;

    if (std::abs(first_score) < MATE_BOUND && n > 1) {
        root_alpha = -INFINITE_SCORE;
        root_beta = INFINITE_SCORE;
        check_counter = 0;
        root_unstable = 0;
        int mate_iterations = 0;
        easy_move = first_score > 200;
        // Until an iteration finds its own, the thinking lines name the best move of
        // the preliminary pass, not a move of an earlier search.
        pv[0][0] = list[0].move;
        pv_length[0] = 1;
        for (;;) {
            ++iteration;
            if (iteration >= MAX_PLY || iteration > time_control.max_depth ||
                (time_control.mode == TM_FIXED_DEPTH && iteration > time_control.fixed_depth))
                break;
            Move previous_best = list[0].move;
            pv_length[0] = 0;
            int depth = iteration * ONE_PLY;
            int fail_highs = 0, fail_lows = 0;
            int a, best_index, best_in_window;
            for (;;) {  // passes over the list at this depth until one ends inside the window
                a = root_alpha;
                int b = root_beta;
                best_in_window = -INFINITE_SCORE;
                best_index = -1;
                bool first = true;
                for (int i = 0; i < n;) {
                    Move m = list[i].move;
                    u32 before = nodes;
                    int delta = enter_root_move(m, n);
                    int score;
                    if ((m & root_mv_draw) || is_draw_after_move(0, 2)) {
                        score = DRAW_SCORE;
                        pv_length[1] = 1;
                    } else {
                        score = -search(-b, -a, 1, depth + delta, 1);
                        if (score > a && score < root_beta && !first && !time_up) {
                            easy_move = 0;
                            root_unstable |= 1;
                            before = nodes;
                            if (search_stack[1].in_check) {
                                MoveSlot* end = gen_evasions(&move_buffer[n], 1);
                                search_stack[1].end = int(end - move_buffer);
                            }
                            score = -search(-root_beta, -a, 1, depth + delta, 1);
                            root_unstable = drop_lowest_bit(root_unstable);
                        }
                    }
                    unmake_move(m, 0);
                    if (time_up) {
                        // Out of time: the best move of this iteration so far, if any, wins.
                        if (best_index > 0) move_to_front(list, best_index);
                        if (a > -INFINITE_SCORE) best_score = a;
                        goto done;
                    }
                    list[i].score = i32(nodes - before);
                    if (score > a) {
                        if (m != pv[0][0]) root_unstable = 1;
                        pv[0][0] = m;
                        for (int k = 1; k < pv_length[1]; ++k) pv[0][k] = pv[1][k];
                        pv_length[0] = pv_length[1];
                        best_index = i;
                        print_thinking(score, score >= root_beta ? 1 : 0);
                        if (score < root_beta) {
                            root_alpha = score - ASPIRATION;
                            root_beta = score + ASPIRATION;
                            best_in_window = score;
                            a = score;
                            b = a + 1;
                            first = false;
                            ++i;
                        } else {
                            // Fail high: widen the window and search the move again first.
                            root_unstable = 1;
                            root_beta = fail_highs++ == 0 ? score + 100 : INFINITE_SCORE;
                            if (!move_captured(m) && !move_promotion(m))
                                update_history(m, 0, depth);
                            b = root_beta;
                            first = true;
                        }
                    } else if (first) {
                        // The first move fails low: the others must beat its score.
                        root_unstable = 3;
                        easy_move = 0;
                        a = root_alpha = score;
                        b = a + 1;
                        first = false;
                        ++i;
                    } else {
                        b = a + 1;
                        ++i;
                    }
                }
                print_thinking(a, best_in_window <= root_alpha ? -1 : 0);
                if (best_in_window > root_alpha) break;
                // No move inside the window: open it downwards and search again.
                root_unstable = 3;
                easy_move = 0;
                root_beta = root_alpha + 1;
                root_alpha = fail_lows++ == 0 ? root_alpha - 100 : -INFINITE_SCORE;
            }

            // The iteration is complete.
            move_to_front(list, best_index);
            best_score = a;
            bool changed = list[0].move != previous_best;
            if (changed) easy_move = 0;
            root_unstable = drop_lowest_bit(root_unstable);
            int from = changed ? 2 : 1;
            if (n > from) sort_by_score(list + from, n - from, n);
            store_pv(depth, a);

            // Stop rules.
            if (a >= MATE_BOUND) {
                if (++mate_iterations >= 3) break;
                continue;
            }
            if (changed) continue;
            u32 used = 0;
            if (time_control.mode != TM_FIXED_DEPTH && time_control.soft_limit != 0)
                used = u32(elapsed()) * 100u / u32(time_control.soft_limit);
            if (used <= 25) continue;
            if (easy_move) break;
            if (used <= 50) continue;
            if (root_unstable != 0) {
                if (used > 200) break;
                continue;
            }
            if (best_score > first_score || used > 75) break;
        }
    done:
        if (log_stream)
            log_line(log_stream, "\n[think] et=%d  nodes=%u  move=%s  score=%d", elapsed() / 10,
                     nodes, move_long(list[0].move), best_score);
    }
    return list[0].move;
}
