#include "shell/records/book_answer.h"

#include <cerrno>
#include <cstdio>

#include "board/castling.h"
#include "board/legal.h"
#include "shell/console/display.h"
#include "shell/records/book.h"
#include "shell/records/notation.h"
#include "shell/records/polyglot_book.h"
#include "shell/records/polyglot_key.h"
#include "shell/settings/config.h"
#include "shell/startup/io.h"

int best_book_move = 0;

namespace {

constexpr const char* BOOK_ERROR_LOST = "the bad book move is not recorded";
// More entries than any position has in a real book.
constexpr int MOST_ENTRIES = 64;

// "bad book move = <move> pos = <key>" in the error file.
void report_bad_move(const char* text, u64 key) {
    std::FILE* errors = std::fopen(ERROR_FILE_NAME, "a");
    if (!errors) {
        report_file_problem("cannot open", ERROR_FILE_NAME, errno, BOOK_ERROR_LOST);
        return;
    }
    if (!log_line(errors, "bad book move = %s pos = %s", text, key_text(key)))
        report_file_problem("cannot write", ERROR_FILE_NAME, errno, BOOK_ERROR_LOST);
    std::fclose(errors);
}

// The legal move a book's text names, or 0. Books write English letters.
Move legal_move(const char* text) {
    const int result = parse_move(text, root_moves, root_move_count, ENGLISH_LETTERS);
    return result >= 0 ? Move(result) : 0;
}

// The polyglot book's legal entries of the game position; an illegal one (another
// position under the same key, or a faulty book) is reported once per look.
int polyglot_choices(Move* moves, int* weights, int room, bool report) {
    PolyglotEntry entries[MOST_ENTRIES];
    const u64 key = polyglot_key();
    const int count = polyglot_entries(key, entries, MOST_ENTRIES);
    int n = 0;
    for (int i = 0; i < count && n < room; ++i) {
        const char* text = polyglot_move_text(entries[i].move);
        const Move m = legal_move(text);
        if (!m) {
            if (report) report_bad_move(text, key);
            continue;
        }
        moves[n] = m;
        weights[n++] = entries[i].weight;
    }
    return n;
}

Move polyglot_move() {
    Move moves[MOST_ENTRIES];
    int weights[MOST_ENTRIES];
    const int n = polyglot_choices(moves, weights, MOST_ENTRIES, true);
    if (n == 0) return 0;
    int best = 0;
    long long total = 0;
    for (int i = 0; i < n; ++i) {
        total += weights[i];
        if (weights[i] > weights[best]) best = i;
    }
    // Entries of weight 0 are played only when the book has no other.
    if (best_book_move || total == 0) return moves[best];
    // The book's generator gives 15 bits; two draws cover any sum of 16-bit weights.
    long long r = (static_cast<long long>(book_random()) << 15 | book_random()) % total;
    for (int i = 0; i < n; ++i) {
        if (r < weights[i]) return moves[i];
        r -= weights[i];
    }
    return moves[best];
}

Move built_in_move() {
    BookView view = build_book_view();
    BookMove found = book_probe(view);
    if (!found) return 0;
    const char* text = book_move_text(found);
    const Move m = legal_move(text);
    if (!m) report_bad_move(text, book_key(view));
    return m;
}

}  // namespace

// The built-in book knows standard chess only; a polyglot book may hold any games.
Move book_move() {
    if (polyglot_book_open()) return polyglot_move();
    return chess960 ? 0 : built_in_move();
}

int book_choices(Move* moves, int* weights, int room) {
    if (polyglot_book_open()) return polyglot_choices(moves, weights, room, false);
    if (chess960) return 0;
    BookMove found[BOOK_MAX_MOVES];
    int percent[BOOK_MAX_MOVES];
    const int count = book_candidates(build_book_view(), found, percent);
    int n = 0;
    for (int i = 0; i < count && n < room; ++i) {
        const Move m = legal_move(book_move_text(found[i]));
        if (!m) continue;  // another position's move under the same key
        moves[n] = m;
        weights[n++] = percent[i];
    }
    return n;
}
