// Arbitrary bytes as a polyglot book file: the reader refuses what is no book and never
// reads outside the file; a book it takes answers, in every position looked at, only
// with legal moves of that position, and lists only legal moves.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "board/legal.h"
#include "fuzz_support.h"
#include "shell/records/book_answer.h"
#include "shell/records/fen.h"
#include "shell/records/polyglot_book.h"

namespace {

// The book file, in a scratch folder that is also the working folder: the error file
// that reports a book's illegal moves lands there.
char scratch_folder[] = "/tmp/quirn-fuzz-book-XXXXXX";
constexpr const char* BOOK_NAME = "book.bin";
int book_fd = -1;

// Positions a book is asked in: the initial one, after an opening move, castling on
// both sides possible, a promotion, en passant possible.
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "8/P6k/8/8/8/8/8/K7 w - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
};

bool in_root_list(Move m) {
    for (int i = 0; i < root_move_count; ++i)
        if (root_moves[i].move == m) return true;
    return false;
}

void remove_scratch_folder() {
    unlink(BOOK_NAME);
    unlink("quirn.err");
    rmdir(scratch_folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_init_engine();
    if (!mkdtemp(scratch_folder) || chdir(scratch_folder) != 0)
        fuzz_failed("scratch folder", __FILE__, __LINE__);
    book_fd = open(BOOK_NAME, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (book_fd < 0) fuzz_failed("book file", __FILE__, __LINE__);
    std::atexit(remove_scratch_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    FUZZ_CHECK(ftruncate(book_fd, 0) == 0);
    FUZZ_CHECK(pwrite(book_fd, data, size, 0) == ssize_t(size));
    close_polyglot_book();
    const BookFileProblem problem = open_polyglot_book(BOOK_NAME);
    FUZZ_CHECK((problem == BOOK_FILE_OK) == polyglot_book_open());
    FUZZ_CHECK(problem != BOOK_FILE_OK || (size > 0 && size % 16 == 0));
    FUZZ_CHECK(problem != BOOK_FILE_EMPTY || size == 0);
    if (problem != BOOK_FILE_OK) return 0;
    for (const char* fen : POSITIONS) {
        FUZZ_CHECK(set_position(fen) == 1);
        for (best_book_move = 0; best_book_move < 2; ++best_book_move) {
            const Move m = book_move();
            FUZZ_CHECK(m == 0 || in_root_list(m));
        }
        Move moves[MAX_MOVES];
        int weights[MAX_MOVES];
        const int n = book_choices(moves, weights, MAX_MOVES);
        for (int i = 0; i < n; ++i) FUZZ_CHECK(in_root_list(moves[i]) && weights[i] >= 0);
    }
    best_book_move = 0;
    return 0;
}
