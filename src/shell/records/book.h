// The opening book: a constant table of positions with weighted candidate moves,
// looked up by a key of the book's own compact view of the position.
#pragma once

#include "board/types.h"

// Book move: from 0-5, to 6-11, promotion 12-14 (the book code of the man promoted to:
// 2 knight, 3 bishop, 4 rook, 5 queen; 0 none). The value 0 is no move.
using BookMove = u16;

constexpr BookMove make_book_move(Square from, Square to, int promotion = 0) {
    return BookMove(from | to << 6 | promotion << 12);
}
constexpr Square book_move_from(BookMove m) { return m & 63; }
constexpr Square book_move_to(BookMove m) { return (m >> 6) & 63; }
constexpr int book_move_promotion(BookMove m) { return (m >> 12) & 7; }

// 64 squares of book codes, the side to move (0 White, non-zero Black), the en-passant square.
struct BookView {
    u8 bytes[66];
};

// Book codes of the men: 1..6 pawn, knight, bishop, rook, queen, king of White, 7 a white
// rook that may still castle; Black's codes are the same plus 8.
enum : u8 {
    BOOK_PAWN = 1,
    BOOK_KNIGHT = 2,
    BOOK_BISHOP = 3,
    BOOK_ROOK = 4,
    BOOK_QUEEN = 5,
    BOOK_KING = 6,
    BOOK_CASTLE_ROOK = 7,
};
constexpr int BOOK_SIDE_BYTE = 64;
constexpr int BOOK_EP_BYTE = 65;
// Key entry for Black to move: book code 8 never stands on a square, so 512..575 are free.
constexpr int BOOK_SIDE_KEY = 512;
constexpr int BOOK_MAX_MOVES = 32;

// One record of the table, laid out as the program carries it: 104 bytes, little-endian.
// Record 0 is the header: key = number of position records, moves[0] = the fewest men
// on the board for which the book answers. The positions follow, sorted by key.
struct BookRecord {
    u64 key;
    u8 weights[BOOK_MAX_MOVES];  // percent per move; the sum is the chance to answer
    u16 moves[BOOK_MAX_MOVES];   // BookMoves, ended by the first 0
};
static_assert(sizeof(BookRecord) == 104, "a book record is 104 bytes");

// The table, written by tools/make_book from tools/make_book/repertoire.txt.
extern const BookRecord book_table[];

// The book's process-wide state: the header values and the probe's working copy of the
// last record found. Its keys are made from the program's zobrist table.
struct OpeningBook {
    i32 count;    // position records after the header
    i32 min_men;  // fewest men on the board for an answer
    u64 entry_key;
    u8 weights[BOOK_MAX_MOVES];
    BookMove moves[BOOK_MAX_MOVES];
    i32 move_count;
    i32 mirrored;  // 1 when the record was found for the mirrored view
};
extern OpeningBook opening_book;

// Test hook: when non-zero, book_probe returns this move for every view.
extern BookMove book_forced_move;

// The book move of an engine move: its squares and the book code of its promotion.
BookMove to_book_move(Move m);
// The book move in coordinates, a promotion with its upper-case English letter (e7e8Q),
// as the move reader takes it. The text stays valid until the next call.
const char* book_move_text(BookMove m);
// The book move that such a text names, or 0.
BookMove book_move_from_text(const char* text);

BookView build_book_view();
u64 book_key(const BookView& view);
// The book's moves for the view (or, where it has none, for the mirrored view, its moves
// mirrored back) with their weights in percent, as book_probe chooses among them; no
// random number is drawn. Returns their number (0 out of book or with too few men).
int book_candidates(const BookView& view, BookMove* moves, int* weights);
// A move chosen at random by the weights, or 0 (no record, too few men, or declined).
BookMove book_probe(const BookView& view);
Square mirror_square(Square s);
// The view of the same position with colours exchanged and the board turned top to bottom.
BookView mirror_view(const BookView& view);
// Index 1..count of the record with this key, or 0 if there is none.
int book_find(u64 key);

// The book's own pseudo-random generator, seeded from the calendar time at start:
// results 0..32767, the same sequence for the same seed on every platform.
void book_seed(unsigned seed);
int book_random();
