// The opening book: a constant table of positions with weighted candidate moves,
// looked up by a key of the book's own compact view of the position.
#pragma once

#include "board/types.h"

// Book move: from 0-5, to 6-11, promotion 12-14 (2 knight, 3 bishop, 4 rook, 5 queen).
using BookMove = u16;

// 64 squares of book codes, the side to move (0 White, non-zero Black), the en-passant square.
struct BookView {
    u8 bytes[66];
};

BookView build_book_view();
u64 book_key(const BookView& view);
// A move chosen at random by the weights, or 0 (no record, too few men, or declined).
BookMove book_probe(const BookView& view);
Square mirror_square(Square s);
