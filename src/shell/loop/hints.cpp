#include "shell/loop/hints.h"

#include <cstdio>

#include "board/legal.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "shell/console/messages.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/engine_turn.h"
#include "shell/loop/listener.h"
#include "shell/loop/loop_state.h"
#include "shell/loop/pondering.h"
#include "shell/records/book_answer.h"
#include "shell/records/notation.h"
#include "shell/records/polyglot_book.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

namespace {

// A hint's search: enough for a sound move, short enough to answer at once.
constexpr u64 HINT_NODES = 200000;

// The listing of the position it was prepared in: lines ended by line feeds.
char prepared_listing[MAX_MOVES * 24 + 64];

// The listing's lines into out, each "<blank><move> <weight>%" and a line feed.
void make_listing(char* out, std::size_t size) {
    int length = 0;
    out[0] = 0;
    Move moves[MAX_MOVES];
    int weights[MAX_MOVES];
    const int count = book_choices(moves, weights, MAX_MOVES);
    // A polyglot book's weights are its own numbers, the built-in book's per cent.
    const char* unit = polyglot_book_open() ? "" : "%";
    for (int i = 0; i < count && length < int(size); ++i)
        length += std::snprintf(out + length, size - std::size_t(length), " %s %d%s\n",
                                move_to_san(moves[i], true), weights[i], unit);
    if (length == 0) std::snprintf(out, size, " %s\n", "no book moves for this position");
}

void print_listing(char* text) {
    // One print_line per line, then the empty line that ends the listing.
    for (char* line = text; *line;) {
        char* end = line;
        while (*end && *end != '\n') ++end;
        const char ended = *end;
        *end = 0;
        print_line("%s", line);
        *end = ended;
        line = ended ? end + 1 : end;
    }
    print_line("%s", "");
}

// The best move of the side to move after a short search that shows nothing, changes no
// setting and plays nothing.
Move short_search() {
    const int shown = post_level;
    post_level = 0;
    set_clock_aside(999);
    search_limits.node_limit = HINT_NODES;
    begin_listening(SEARCH_QUIET);
    const Move best = search_root();
    clear_search_limits();
    restore_clock();
    post_level = shown;
    return best;
}

}  // namespace

void answer_hint() {
    if (root_move_count == 0) return;
    Move move = predicted_reply();
    if (!move) {
        apply_engine_options();
        move = short_search();
    }
    if (!move) return;
    // A front end reads coordinates; a person the algebraic notation of the console.
    if (xboard_mode)
        print_line("Hint: %s", move_to_coord(move));
    else
        print_line("%s: %s", console_text(TEXT_HINT), move_to_san(move, true));
}

void print_book_listing() {
    prepare_book_listing();
    print_prepared_book_listing();
}

void prepare_book_listing() { make_listing(prepared_listing, sizeof prepared_listing); }

void print_prepared_book_listing() {
    char text[sizeof prepared_listing];
    std::snprintf(text, sizeof text, "%s", prepared_listing);
    print_listing(text);
}
