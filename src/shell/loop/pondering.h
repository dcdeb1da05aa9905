// Pondering in xboard mode: after its own move the engine searches the position after
// the reply it predicts, in the opponent's time. When the front end's move is the
// predicted one, that search goes on as the engine's own timed search (what it found so
// far is a gain); any other line that changes the game stops it, and the position goes
// back to the one the front end shows.
#pragma once

#include "board/types.h"

// After the engine's move `played` (just played on the board), with the reply the search
// expected: the reply to ponder on while the position stays as it is.
void predict_reply(Move reply);
// The predicted reply if the position is still the one it was predicted for and the
// reply is legal there; else 0.
Move predicted_reply();
// Whether the loop should ponder now: pondering is on, the engine plays (no force mode,
// no analysis), the position is the front end's and a reply is predicted.
bool ponder_due();
// Searches the position after the predicted reply until a line decides; on a ponder hit
// the engine's turn is played out.
void ponder();

// For the listener, during a ponder search: whether a move text (coordinates or algebraic
// notation) names the predicted reply; the ponder hit; the answer to "hint".
bool is_predicted_reply(const char* text);
void ponder_hit_now();
void answer_hint_while_pondering();
