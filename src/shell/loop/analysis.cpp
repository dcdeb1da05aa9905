#include "shell/loop/analysis.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/tt.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/engine_turn.h"
#include "shell/loop/hints.h"
#include "shell/loop/listener.h"
#include "shell/loop/loop_state.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/startup/io.h"

namespace {

// A position of the game: its key and its place in the game record.
struct GamePlace {
    u64 key;
    int record;
    bool is_now() const { return key == hash_key && record == history_top; }
};
GamePlace place_now() { return {hash_key, history_top}; }

// The moves the analysis leaves out, for the position they were named in; the serial
// counts every change, so that a finished analysis is redone with other exclusions.
struct Exclusions {
    Move moves[MAX_MOVES];
    int count;
    GamePlace place;
    int serial;
};
Exclusions exclusions{};

// The analysis that ran to its end: the position and the exclusions it had.
struct Finished {
    bool valid;
    GamePlace place;
    int serial;
};
Finished finished{};

// The figures of an analysis, and those of the last one for "." when no search runs.
struct Figures {
    int centiseconds;
    u64 nodes;
    int depth;
    int left;
    int total;
    Move move;
};
Figures last{};
GamePlace last_place{};
int last_serial = 0;
bool searching = false;

void forget_stale_exclusions() {
    if (exclusions.place.is_now()) return;
    if (exclusions.count > 0) ++exclusions.serial;
    exclusions.count = 0;
    exclusions.place = place_now();
}

bool is_excluded(Move m) {
    const Move* first = exclusions.moves;
    const Move* end = first + exclusions.count;
    return std::find(first, end, m) != end;
}

// The thinking line of a position without a legal move: mated (the score of a mate on
// the board) or stalemate.
void report_no_move() {
    // A mate on the board is one ply nearer than a mate given by the last move; xboard's
    // form moves mate scores out by 1767.
    write_console(in_check() ? "1 -32767 0 0\n" : "1 0 0 0\n");
}

Figures figures_now() {
    const int left = root_progress.count - root_progress.index - 1;
    return {elapsed() / 10,      searched_nodes(),    iteration,
            left > 0 ? left : 0, root_progress.count, root_progress.move};
}

}  // namespace

void enter_analysis() {
    analysis_mode = 1;
    finished.valid = false;
    exclusions.count = 0;
    ++exclusions.serial;
}

void leave_analysis() {
    analysis_mode = 0;
    force_mode = 1;
}

bool analysis_due() {
    if (!analysis_mode) return false;
    forget_stale_exclusions();
    return !(finished.valid && finished.place.is_now() && finished.serial == exclusions.serial);
}

void analyse() {
    forget_stale_exclusions();
    prepare_book_listing();
    finished = {false, place_now(), exclusions.serial};
    if (root_move_count == 0) {
        report_no_move();
        finished.valid = true;
        return;
    }
    int allowed = 0;
    for (int i = 0; i < root_move_count && exclusions.count > 0; ++i)
        if (!is_excluded(root_moves[i].move & ~ROOT_FLAGS))
            search_limits.moves[allowed++] = root_moves[i].move;
    if (exclusions.count > 0 && allowed == 0) {
        finished.valid = true;  // every move is left out: nothing to search
        return;
    }
    search_limits.move_count = allowed;
    apply_engine_options();
    computer_side = side;  // the evaluation weighs some terms for the side it searches for
    set_clock_aside(999);
    begin_listening(SEARCH_ANALYSIS);
    searching = true;
    const Move best = search_root();
    searching = false;
    last = figures_now();
    last.left = 0;
    last.move = best;
    last_place = place_now();
    last_serial = exclusions.serial;
    restore_clock();
    clear_search_limits();
    const bool ended_by_itself = !listener_stopped();
    end_listening();
    if (!ended_by_itself) return;
    // A search that ended in its first pass (a mate in one, a single move) has shown
    // no line yet.
    if (pv_line_count == 0 && best) {
        PvLine line{best_score, BOUND_EXACT, 1, 1, {best}};
        print_xboard_thinking(line, 0);
    }
    finished.valid = true;
}

void answer_progress() {
    if (!analysis_mode) return;
    // Between two analyses: the last one's figures if it was of this position, else
    // those of one that has not begun.
    Figures f = searching ? figures_now() : last;
    if (!searching) forget_stale_exclusions();  // (during a search the board is not the game's)
    if (!searching && (!last_place.is_now() || last_serial != exclusions.serial)) {
        int allowed = 0;
        for (int i = 0; i < root_move_count; ++i)
            allowed += !is_excluded(root_moves[i].move & ~ROOT_FLAGS);
        f = {0, 0, 0, allowed, allowed, 0};
    }
    print_line("stat01: %d %llu %d %d %d %s", f.centiseconds,
               static_cast<unsigned long long>(f.nodes), f.depth, f.left, f.total,
               f.move ? move_to_san(f.move, true) : "");
}

void answer_hint_in_analysis(bool searching) {
    const Move best = pv_line_count > 0 ? pv_lines[0].moves[0] : 0;
    // Between two searches (a move just entered, the new search not begun) the line is
    // still the old position's: then the hint is the game's own.
    bool here = false;
    for (int i = 0; i < root_move_count && best; ++i)
        here |= (root_moves[i].move & ~ROOT_FLAGS) == (best & ~ROOT_FLAGS);
    if (here)
        print_line("Hint: %s", move_to_coord(best));
    else if (!searching)
        answer_hint();
}

void exclude_moves(const char* args, bool exclude) {
    forget_stale_exclusions();
    char text[64];
    std::snprintf(text, sizeof text, "%s", args);
    char* p = text;
    const char* word = next_word(p);
    if (!word) return;
    if (strcasecmp(word, "all") == 0) {
        exclusions.count = 0;
        if (exclude)
            for (int i = 0; i < root_move_count; ++i)
                exclusions.moves[exclusions.count++] = root_moves[i].move & ~ROOT_FLAGS;
        ++exclusions.serial;
        return;
    }
    const int found = parse_move(word, root_moves, root_move_count, ENGLISH_LETTERS);
    if (found < 0) {
        print_echo("Illegal move: %s", word);
        return;
    }
    const Move m = Move(found) & ~ROOT_FLAGS;
    Move* end = exclusions.moves + exclusions.count;
    Move* at = std::find(exclusions.moves, end, m);
    if (exclude && at == end) exclusions.moves[exclusions.count++] = m;
    if (!exclude && at != end) {
        *at = end[-1];
        --exclusions.count;
    }
    ++exclusions.serial;
}
