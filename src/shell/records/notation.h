// Moves as text: the move reader of the console and the protocol, and the writers of the
// coordinate form, algebraic notation and the two fixed-width forms of the thinking output.
#pragma once

#include "board/types.h"

// Results of parse_move besides a move.
enum : int {
    PARSE_NOT_A_MOVE = -1,  // the text does not read as a move
    PARSE_NO_MATCH = -2,    // no legal move fits (or the list is empty)
    PARSE_AMBIGUOUS = -3,   // more than one legal move fits
};

// English piece letters, indexed by piece type.
constexpr const char* ENGLISH_LETTERS = " PKN BRQ";

// Reads the first word of text as a move of the list and returns that Move (root flags
// included), or one of the negative results above. It accepts coordinates (e2e4, e7e8q),
// algebraic notation (Nf3, exd5, Nbd2, e8=Q, O-O) and the old capture forms (NxB, PxP).
// Piece letters are those of the current language; a front end in xboard mode always
// speaks English letters (its promotions come as e7e8q whatever the display language).
int parse_move(const char* text, const MoveSlot* list, int count);
// The same with an explicit letter string (eight characters indexed by piece type).
int parse_move(const char* text, const MoveSlot* list, int count, const char* letters);

// Each writer returns its text in a buffer of its own, valid until its next call.

// From-square, to-square and a lower-case English promotion letter (e7e8q).
const char* move_to_coord(Move m);
// Algebraic notation in the current language; with disambiguate set, a file, rank or
// whole square is added where another move of the game position's list would read alike.
const char* move_to_san(Move m, bool disambiguate);
// Five characters, blank-filled: Nf3, dxe5, e8Q, O-O, Null.
const char* move_short(Move m);
// Six characters, blank-filled: Ng1-f3, e2-e4, e7-e8Q, Nb1xc3, O-O-O, Null.
const char* move_long(Move m);
// Squares as text: a file letter "a".."h" and a rank digit "1".."8".

// Writes the two characters of a square at out and returns the position after them.
char* square_text(Square sq, char* out);
// What square_from_text gives for a text that does not begin with a square.
constexpr Square NO_SQUARE = -1;
// The square whose two characters begin the text, or NO_SQUARE.
Square square_from_text(const char* text);
