// The engine's turn: a book move or a searched move, announced and played.
#pragma once

#include "board/types.h"

void think_and_move();

// A book move that is legal in the game position, or 0. A book move that is not legal
// (another position with the same book key) is reported in the error file.
Move book_move();
