// An opening book file in the polyglot format: 16-byte big-endian entries (key, move,
// weight, learn) sorted by key. The file is mapped read-only and probed by binary search,
// so a book of hundreds of megabytes costs no memory of its own and a probe a few reads.
#pragma once

#include <cstddef>

#include "board/types.h"

struct PolyglotEntry {
    u64 key;
    u16 move;  // to file 0-2, to rank 3-5, from file 6-8, from rank 9-11, promotion 12-14
    u16 weight;
    u32 learn;
};

// Why a file is refused as a book.
enum BookFileProblem {
    BOOK_FILE_OK,
    BOOK_FILE_UNREADABLE,  // it cannot be opened or mapped (errno tells why)
    BOOK_FILE_EMPTY,
    BOOK_FILE_TORN,      // its size is no whole number of entries
    BOOK_FILE_UNSORTED,  // its keys do not ascend
};

// Opens the file as the book in use; on a problem the book in use before stays.
BookFileProblem open_polyglot_book(const char* path);
// The book file in use no more (the built-in book answers again).
void close_polyglot_book();
// Whether a book file is in use, and its name ("" when none).
bool polyglot_book_open();
const char* polyglot_book_path();
// Why the last open failed, in English: "cannot be opened: No such file or directory",
// "is empty", "is not a whole number of 16-byte entries", "is not sorted by key".
const char* polyglot_book_problem();

// The entries of a key in file order, at most `room` of them; returns how many.
int polyglot_entries(u64 key, PolyglotEntry* out, int room);
// The move of an entry of the game position in coordinates as the move reader takes it
// (e7e8q); castling, which the format writes as the king taking its own rook, as the
// king's move (e1g1).
const char* polyglot_move_text(u16 move);
