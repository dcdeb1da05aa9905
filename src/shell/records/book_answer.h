// The book's answer in the game position, from the book in use: a polyglot book file
// when one is set, else the built-in book. A book move is played only when it is legal
// in the position; one that is not is written to the error file.
#pragma once

#include "board/types.h"

// 1: a polyglot book answers with its best-weighted move, not by chance.
extern int best_book_move;

// A legal book move of the game position, or 0: from a polyglot book a move chosen in
// proportion to the weights (or the best-weighted one), from the built-in book by its
// own rule.
Move book_move();

// The book's legal moves of the game position with their weights (per cent of the
// built-in book's choice, a polyglot book's own weights); returns their number.
int book_choices(Move* moves, int* weights, int room);
