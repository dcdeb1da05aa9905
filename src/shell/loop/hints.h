// The front end's questions about the position: "hint" (the move the engine would play
// for the side to move, or the reply it predicts) and "bk" (the book's moves with their
// weights).
#pragma once

// "Hint: <move>" in coordinates (at the console "Hint: Nf3" in the language's notation):
// the predicted reply, or the result of a short search; nothing when the position has no
// legal move.
void answer_hint();

// "bk": one line per book move of the game position, each starting with a blank, then
// an empty line; a position out of book gets one such line saying so.
void print_book_listing();
// The same listing made now and shown later, during a search, when the board is not the
// game position: prepare it while it is.
void prepare_book_listing();
void print_prepared_book_listing();
