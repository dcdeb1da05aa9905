// Playing at a limited strength, given as an Elo rating: the search gets a node budget,
// searches the best few root moves as lines of their own, and the move played is chosen
// among those lines with a random preference that grows as the rating falls.
#pragma once

#include "board/types.h"

// The range of ratings; the top is full strength, where nothing is limited.
constexpr int MIN_ELO = 800;
constexpr int MAX_ELO = 2000;

struct StrengthLevel {
    u64 nodes;  // node budget of one move
    int lines;  // lines of play to search
    int noise;  // centipawns of random preference at most
    int max_drop;
};

// The settings of a rating (clamped to the range), interpolated between the anchors of
// the table: the node budget geometrically, the rest linearly.
StrengthLevel strength_level(int elo);

// The level's node budget for a move the clock plans move_ms milliseconds for (0: no
// clock, the table's budget).
u64 level_budget(const StrengthLevel& level, int move_ms);

// Seeds the generator of the choice among lines (from the calendar time at start-up;
// tests fix it).
void strength_seed(u64 seed);

// The move to play at the level after a search that returned best: the line with the
// highest score plus its random preference, among the lines of the search whose score is
// within max_drop of the best line's (or, when the budget did not reach a second line,
// among the root moves by their first-pass scores). best when no other move qualifies.
Move choose_at_level(const StrengthLevel& level, Move best);
