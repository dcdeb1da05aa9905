#include "search/root_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "eval/pawn_table.h"
#include "movegen/gen.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/console/display.h"
#include "shell/loop/loop_state.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/uci/uci_info.h"

constinit thread_local int best_score = 0;
constinit thread_local int time_up = 0;
constinit thread_local int root_unstable = 0;
constinit thread_local u64 nodes = 0;
constinit thread_local int iteration = 0;
constinit thread_local int in_preliminary_pass = 0;
constinit thread_local int root_alpha = -INFINITE_SCORE;
constinit thread_local int root_beta = INFINITE_SCORE;
constinit thread_local int easy_move = 0;
RootProgress root_progress = {0, 0, 0};
FirstPass first_pass;
int own_material_percent[5] = {100, 100, 100, 100, 100};
int opponent_material_percent[5] = {100, 100, 100, 100, 100};

namespace {

// Floor division by 2, also for negative numbers.
inline int half_down(int x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); }

// Room for the front end's thinking line with a principal variation of MAX_PLY moves
// (a move text has at most 7 characters and a blank before it).
constexpr int THINKING_LINE_SIZE = 64 + 8 * MAX_PLY;

// Thinking lines are shown for the iterations deeper than this (0: none): post's level,
// and every iteration in xboard's analysis mode.
int thinking_from() { return analysis_mode ? 1 : post_level; }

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

// Stores the principal variation so that the next iteration finds it as hash moves. It
// stops at a move that is not legal where it stands: a table entry of another position
// with the same key can have put it into the line.
void store_pv(int depth, int score) {
    int k = 0;
    for (; k < pv_length[0]; ++k) {
        Move m = pv[0][k];
        if (!is_legal_move(m, k)) break;
        tt_store(k, depth - ONE_PLY * k, BOUND_EXACT, 0, k % 2 == 0 ? score : -score, m);
        make_move(m, k);
    }
    while (k-- > 0) unmake_move(pv[0][k], k);
}

// What the steps of one root search share: the root list, and the state of the
// iteration and of the pass over the list in progress.
struct RootSearch {
    bool main;            // the main thread's search: it reports, keeps the clock and decides
    int helper;           // helper number (from 1) on a helper thread, else 0
    MoveSlot* list;       // the root moves, the first part of move_buffer
    int count;            // number of root moves
    int first_score;      // best score of the preliminary pass
    int mate_iterations;  // completed iterations that found a mate for the engine

    // The iteration.
    int depth;           // iteration * ONE_PLY
    Move previous_best;  // first move of the list when the iteration began
    int fail_highs;      // root fail highs so far in the iteration
    int fail_lows;       // passes so far in the iteration that failed low
    bool best_changed;   // the completed iteration put another move first

    // The pass.
    int alpha;           // best score of the pass so far, else the window's lower end
    int best_index;      // list index of the move that raised alpha in the pass, or -1
    int best_in_window;  // best score inside the window, -INFINITE_SCORE while none
};

// Whether the caller lets the search consider root move m.
bool move_allowed(Move m) {
    const Move* first = search_limits.moves;
    const Move* end = first + search_limits.move_count;
    return search_limits.move_count == 0 || std::find(first, end, m) != end;
}

// Record 0 of the search stack for a root list of count moves, and the counters of a
// search that starts at its first iteration (on the main thread and on each helper).
void start_root_record(int count) {
    PlyState& root = search_stack[0];
    root.key = hash_key;
    root.next = 0;
    root.end = count;
    root.in_check = in_check();
    root.ext_flags = 0;
    iteration = 1;
    nodes = 0;
    sel_depth = 0;
}

// The root list copied from root_moves (those the caller allows), and record 0 of the
// search stack.
void prepare_root_list(RootSearch& rs) {
    rs.list = move_buffer;
    rs.count = 0;
    for (int i = 0; i < root_move_count; ++i)
        if (move_allowed(root_moves[i].move)) rs.list[rs.count++] = {root_moves[i].move, 0};
    start_root_record(rs.count);
    node_budget = search_limits.node_limit;
    pv_line_count = 0;
    completed_lines.count = 0;
    root_progress = {0, rs.count, rs.count > 0 ? rs.list[0].move : 0};
}

// A shallow search of every move orders the list; a mate in one ends the pass at once.
// The clock does not stop this pass, but a stop request does: the moves it did not
// finish then go last.
void preliminary_pass(RootSearch& rs) {
    MoveSlot* list = rs.list;
    check_counter = 0;
    in_preliminary_pass = 1;
    for (int i = 0; i < rs.count; ++i) {
        Move m = list[i].move;
        root_progress.index = i;
        root_progress.move = m;
        int delta = enter_root_move(m, rs.count);
        if (delta == 1) {
            list[i].score = MATE_SCORE;
            unmake_move(m, 0);
            break;
        }
        list[i].score = (m & root_mv_draw)
                            ? DRAW_SCORE
                            : -search(-INFINITE_SCORE, INFINITE_SCORE, 1, ONE_PLY + delta, 0);
        unmake_move(m, 0);
        if (time_up) {
            for (int j = i; j < rs.count; ++j) list[j].score = -INFINITE_SCORE;
            break;
        }
    }
    in_preliminary_pass = 0;
    sort_by_score(list, rs.count, rs.count);
    // A pass stopped before its first move was scored knows no score.
    if (list[0].score == -INFINITE_SCORE) list[0].score = DRAW_SCORE;
    best_score = list[0].score;
    rs.first_score = list[0].score;
    first_pass.count = rs.count;
    std::copy_n(list, rs.count, first_pass.moves);
}

// Whether the entered root move m draws at once (a draw the root list marks, or one by
// repetition or the fifty-move rule after it); its line is then the move alone.
bool entered_move_draws(Move m) {
    if (!(m & root_mv_draw) && !is_draw_after_move(0, 2)) return false;
    pv_length[1] = 1;
    return true;
}

// The entered root move searched again with the window (alpha, beta) after a null-window
// search scored above alpha. In check, the evasions that entering the move generated were
// used up by that search and are generated again.
int search_entered_again(const RootSearch& rs, int alpha, int beta, int depth) {
    if (search_stack[1].in_check) {
        MoveSlot* end = gen_evasions(&move_buffer[rs.count], 1);
        search_stack[1].end = int(end - move_buffer);
    }
    return -search(-beta, -alpha, 1, depth, 1);
}

// Searches root move i with the window (rs.alpha, beta); a later move that scores
// inside the window after its null-window search is searched again with the full
// window. Unless the clock stopped it, the move's slot then holds the nodes of its
// last search.
int search_root_move(RootSearch& rs, int i, int beta, bool first) {
    Move m = rs.list[i].move;
    if (rs.main) {
        root_progress.index = i;
        root_progress.move = m;
    }
    u64 before = nodes;
    int delta = enter_root_move(m, rs.count);
    int score = DRAW_SCORE;
    if (!entered_move_draws(m)) {
        score = -search(-beta, -rs.alpha, 1, rs.depth + delta, 1);
        if (score > rs.alpha && score < root_beta && !first && !time_up) {
            easy_move = 0;
            root_unstable |= 1;
            before = nodes;
            score = search_entered_again(rs, rs.alpha, root_beta, rs.depth + delta);
            root_unstable = drop_lowest_bit(root_unstable);
        }
    }
    unmake_move(m, 0);
    if (!time_up) rs.list[i].score = i32(nodes - before);
    return score;
}

// Root move i raised alpha: it leads the principal variation, and the line is shown.
void new_best_move(RootSearch& rs, int i, int score) {
    Move m = rs.list[i].move;
    if (m != pv[0][0]) root_unstable = 1;
    pv[0][0] = m;
    for (int k = 1; k < pv_length[1]; ++k) pv[0][k] = pv[1][k];
    pv_length[0] = pv_length[1];
    rs.best_index = i;
    if (rs.main) print_thinking(score, score >= root_beta ? 1 : 0);
}

// A root move fails high: the window opens upwards, by 100 on the iteration's first
// fail high and fully after that; the caller searches the move again first.
void widen_after_fail_high(RootSearch& rs, Move m, int score) {
    root_unstable = 1;
    root_beta = rs.fail_highs++ == 0 ? score + 100 : INFINITE_SCORE;
    if (!move_captured(m) && !move_promotion(m)) update_history(m, 0, rs.depth);
}

// One pass of the root moves over the window; false when the clock stopped it.
bool search_pass(RootSearch& rs) {
    rs.alpha = root_alpha;
    rs.best_in_window = -INFINITE_SCORE;
    rs.best_index = -1;
    int beta = root_beta;  // upper end of the next move's window
    bool first = true;     // the next move gets the full window and no re-search
    for (int i = 0; i < rs.count;) {
        int score = search_root_move(rs, i, beta, first);
        if (time_up) return false;
        if (score > rs.alpha) {
            new_best_move(rs, i, score);
            if (score >= root_beta) {
                widen_after_fail_high(rs, rs.list[i].move, score);
                beta = root_beta;
                first = true;
                continue;
            }
            // Inside the window: the aspiration window is centred on the new score.
            root_alpha = score - ASPIRATION;
            root_beta = score + ASPIRATION;
            rs.best_in_window = score;
            rs.alpha = score;
        } else if (first) {
            // The first move fails low: the others must beat its score.
            root_unstable = 3;
            easy_move = 0;
            rs.alpha = root_alpha = score;
        }
        beta = rs.alpha + 1;
        first = false;
        ++i;
    }
    if (rs.main) print_thinking(rs.alpha, rs.best_in_window <= root_alpha ? -1 : 0);
    return true;
}

// No move of the pass scored inside the window: the window opens downwards, by 100 on
// the iteration's first fail low and fully after that.
void widen_after_fail_low(RootSearch& rs) {
    root_unstable = 3;
    easy_move = 0;
    root_beta = root_alpha + 1;
    root_alpha = rs.fail_lows++ == 0 ? root_alpha - 100 : -INFINITE_SCORE;
}

// One iteration at the depth of `iteration`: passes over the list until one ends in the
// window; false when the clock stopped it.
bool search_iteration(RootSearch& rs) {
    rs.previous_best = rs.list[0].move;
    pv_length[0] = 0;
    rs.depth = iteration * ONE_PLY;
    rs.fail_highs = 0;
    rs.fail_lows = 0;
    for (;;) {
        if (!search_pass(rs)) return false;
        if (rs.best_in_window > root_alpha) return true;
        widen_after_fail_low(rs);
    }
}

// The iteration is complete: its best move goes first, the others by their node counts
// (the previous best stays second when the best changed), and the principal variation
// goes to the table.
void complete_iteration(RootSearch& rs) {
    move_to_front(rs.list, rs.best_index);
    best_score = rs.alpha;
    rs.best_changed = rs.list[0].move != rs.previous_best;
    if (rs.best_changed) easy_move = 0;
    root_unstable = drop_lowest_bit(root_unstable);
    int from = rs.best_changed ? 2 : 1;
    if (rs.count > from) sort_by_score(rs.list + from, rs.count - from, rs.count);
    store_pv(rs.depth, rs.alpha);
}

// The clock stopped the search inside an iteration: the best move found so far in the
// iteration is played. That is the move of the unfinished pass that raised alpha, if
// one did; otherwise the move the last thinking line named, which an earlier pass of
// this iteration may have put at the head of the principal variation without moving
// it to the front of the list (a fail high whose re-search then failed low).
void keep_unfinished_pass(RootSearch& rs) {
    int best = rs.best_index;
    for (int i = 0; best < 0 && i < rs.count; ++i)
        if (rs.list[i].move == pv[0][0]) best = i;
    if (best > 0) move_to_front(rs.list, best);
    if (rs.alpha > -INFINITE_SCORE) best_score = rs.alpha;
}

// Whether no further iteration may start: the ply limit, "sd", or the fixed depth. A
// helper goes on to the ply limit; the main thread stops it.
bool depth_limit_reached(const RootSearch& rs) {
    if (iteration >= MAX_PLY) return true;
    if (!rs.main) return false;
    return iteration > time_control.max_depth ||
           (time_control.mode == TM_FIXED_DEPTH && iteration > time_control.fixed_depth);
}

// Whether helper h leaves out the iteration at depth d, so that the helpers spread over
// the depths instead of all searching the same tree: helpers come in groups, group s
// (from 1) of 2s helpers, each skipping alternate blocks of s iterations with its own
// offset. Group 1 thus has a helper on the odd and one on the even iterations.
bool skips_iteration(int h, int d) {
    int i = (h - 1) % 20, s = 1;
    while (i >= 2 * s) i -= 2 * s++;
    return (d + i) / s % 2 == 1;
}

// Root move i searched at the iteration's depth with the window (alpha, beta): a null
// window first when it is not the first candidate, the full one again when the move
// scores inside it.
int search_line_move(RootSearch& rs, int i, int alpha, bool first) {
    Move m = rs.list[i].move;
    int delta = enter_root_move(m, rs.count);
    int score = DRAW_SCORE;
    if (!entered_move_draws(m)) {
        int beta = first ? INFINITE_SCORE : alpha + 1;
        score = -search(-beta, -alpha, 1, rs.depth + delta, 1);
        if (!first && score > alpha && !time_up)
            score = search_entered_again(rs, alpha, INFINITE_SCORE, rs.depth + delta);
    }
    unmake_move(m, 0);
    return score;
}

// After a completed iteration, when more than one line is asked for: line k is the best
// of the root moves not in lines 0 .. k-1, searched with a full window at the same depth
// and moved to place k of the list. Lines stopped by the clock are dropped.
void search_more_lines(RootSearch& rs) {
    const int wanted = std::min(search_limits.multi_pv, rs.count);
    pv_line_count = 1;
    for (int k = 1; k < wanted; ++k) {
        int alpha = -INFINITE_SCORE;
        int best = -1;
        PvLine& line = pv_lines[k];
        for (int i = k; i < rs.count; ++i) {
            int score = search_line_move(rs, i, alpha, best < 0);
            if (time_up) return;
            if (score <= alpha && best >= 0) continue;
            alpha = score;
            best = i;
            line.score = score;
            line.bound = BOUND_EXACT;
            line.depth = iteration;
            line.moves[0] = rs.list[i].move;
            line.length = pv_length[1] > 1 ? pv_length[1] : 1;
            for (int p = 1; p < line.length; ++p) line.moves[p] = pv[1][p];
        }
        move_to_front(rs.list + k, best - k);
        pv_line_count = k + 1;
        if (uci_mode) print_info(line, k + 1);
        if (xboard_mode && thinking_from() != 0 && iteration > thinking_from())
            print_xboard_thinking(line, 0);
    }
    completed_lines.count = pv_line_count;
    std::copy_n(pv_lines, pv_line_count, completed_lines.lines);
}

// After a completed iteration: whether the time used, weighed against how settled the
// result is, says stop. The third completed iteration that mates always stops, and so
// does the first that finds a mate as short as the caller looks for.
bool stop_after_iteration(RootSearch& rs) {
    if (!rs.main) return false;
    if (search_limits.mate_moves > 0 && rs.alpha >= MATE_BOUND &&
        mate_distance(rs.alpha) <= search_limits.mate_moves)
        return true;
    if (rs.alpha >= MATE_BOUND) return ++rs.mate_iterations >= 3;
    if (rs.best_changed) return false;
    u32 used = 0;  // percent of the soft limit
    if (time_control.mode != TM_FIXED_DEPTH && time_control.soft_limit != 0)
        used = u32(elapsed()) * 100u / u32(time_control.soft_limit);
    if (used <= 25) return false;
    if (easy_move) return true;
    if (used <= 50) return false;
    if (root_unstable != 0) return used > 200;
    return best_score > rs.first_score || used > 75;
}

// The helpers begin their searches from the root list ordered by the preliminary pass.
void start_helpers_at(const RootSearch& rs) {
    static HelperStart start;
    save_position(&start.position);
    for (int i = 0; i < rs.count; ++i) start.root_list[i] = rs.list[i];
    start.root_count = rs.count;
    start.first_score = rs.first_score;
    start.tables_cleared = tt_clear_count;
    start_helpers(start);
}

// Iterative deepening from the order of the preliminary pass.
void deepen(RootSearch& rs) {
    root_alpha = -INFINITE_SCORE;
    root_beta = INFINITE_SCORE;
    check_counter = 0;
    root_unstable = 0;
    rs.mate_iterations = 0;
    easy_move = rs.first_score > 200;
    // Until an iteration finds its own, the thinking lines name the best move of the
    // preliminary pass, not a move of an earlier search.
    pv[0][0] = rs.list[0].move;
    pv_length[0] = 1;
    for (;;) {
        ++iteration;
        if (depth_limit_reached(rs)) return;
        if (rs.helper && skips_iteration(rs.helper, iteration)) continue;
        if (!search_iteration(rs)) {
            keep_unfinished_pass(rs);
            return;
        }
        complete_iteration(rs);
        if (rs.main && search_limits.multi_pv > 1) search_more_lines(rs);
        if (stop_after_iteration(rs)) return;
    }
}

}  // namespace

int mate_distance(int score) {
    if (std::abs(score) < MATE_BOUND) return 0;
    if (score > MATE_BOUND) return half_down(31001 - score);
    return -half_down(score + 31000);
}

void print_xboard_thinking(const PvLine& line, int mark) {
    // The front end's form of the line goes to the console only, not to the log.
    const int n = mate_distance(line.score);
    const int shown = n == 0 ? line.score : line.score > 0 ? line.score + 1767 : line.score - 1767;
    char text[THINKING_LINE_SIZE];
    int length = std::snprintf(text, sizeof text, "%d %d %ld %lld", line.depth, shown,
                               long(elapsed() / 10), static_cast<long long>(searched_nodes()));
    // Formatting is bounded: a text that would not fit is cut, never overrun.
    auto append = [&](const char* part) {
        int room = int(sizeof text) - length;
        int written = std::snprintf(text + length, room, "%s", part);
        length += written < room ? written : room - 1;
    };
    for (int k = 0; k < line.length; ++k) {
        append(" ");
        append(move_to_san(line.moves[k], k == 0));
        if (k == 0) append(mark > 0 ? "!" : mark < 0 ? "?" : "");
    }
    append("\n");
    write_console(text);
}

void print_thinking(int score, int mark) {
    // The line is kept as the best line of the search: the last one shown names the move.
    PvLine& best = pv_lines[0];
    best.score = score;
    best.bound = mark > 0 ? BOUND_LOWER : mark < 0 ? BOUND_UPPER : BOUND_EXACT;
    best.depth = iteration;
    best.length = pv_length[0] > 1 ? pv_length[0] : 1;
    for (int k = 0; k < best.length; ++k) best.moves[k] = pv[0][k];
    if (pv_line_count == 0) pv_line_count = 1;
    if (uci_mode) {
        print_info(best, 1);
        return;
    }
    const int level = thinking_from();
    if (level == 0 || iteration <= level) return;
    if (xboard_mode) {
        print_xboard_thinking(best, mark);
        return;
    }
    int n = mate_distance(score);
    char first[40];
    std::snprintf(first, sizeof first, "%s%s", move_to_san(pv[0][0], true),
                  mark > 0   ? "!"
                  : mark < 0 ? "?"
                             : "");
    print_line("%2d", iteration);
    if (n != 0) {
        char mate[16];
        if (n > 0)
            std::snprintf(mate, sizeof mate, "M%d", n);
        else
            std::snprintf(mate, sizeof mate, "-M%d", -n);
        char text[24];
        std::snprintf(text, sizeof text, " %6s", mate);
        write_console(text);  // the console only
    } else {
        print_raw(" %6d", score);
    }
    print_raw(" %s %-6s", node_text(searched_nodes()), first);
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

    if (root_move_count == 0) return 0;
    RootSearch rs{};
    rs.main = true;
    prepare_root_list(rs);
    preliminary_pass(rs);
    // A single legal move needs no iterations; a single move the caller allows does.
    if (!time_up && std::abs(rs.first_score) < MATE_BOUND &&
        (rs.count > 1 || search_limits.move_count > 0)) {
        const bool helped = search_with_helpers && search_threads() > 1;
        if (helped) start_helpers_at(rs);
        deepen(rs);
        if (helped) stop_helpers();
        if (log_stream)
            log_line(log_stream, "\n[think] et=%d  nodes=%llu  move=%s  score=%d", elapsed() / 10,
                     static_cast<unsigned long long>(searched_nodes()), move_long(rs.list[0].move),
                     best_score);
    }
    return rs.list[0].move;
}

u64 searched_nodes() { return nodes + helper_nodes(); }

void helper_search(const HelperStart& start) {
    restore_position(start.position);
    // A clearing of the tables since the helper's last search clears its pawn table too:
    // the entries depend on the side the engine plays.
    static constinit thread_local u32 tables_cleared = 0;
    if (start.tables_cleared != tables_cleared) pawn_table_clear();
    tables_cleared = start.tables_cleared;
    clear_history();
    clear_killers();
    RootSearch rs{};
    rs.main = false;
    rs.helper = thread_index;
    rs.list = move_buffer;
    rs.count = start.root_count;
    for (int i = 0; i < rs.count; ++i) rs.list[i] = start.root_list[i];
    start_root_record(rs.count);
    rs.first_score = best_score = start.first_score;
    node_budget = NO_NODE_LIMIT;
    check_counter = 0;
    time_up = helper_must_stop(0);
    if (!time_up) deepen(rs);
    helper_must_stop(nodes);
}
