// Moves by their coordinates ("e2e4", "e7e8n"): found in a move list, in the root list of
// the game position, among the legal moves at a ply, and played as game moves.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "shell/records/notation.h"

// The move of the list with these coordinates, as the engine writes them (a promotion
// with its lower-case letter), as the list holds it; 0 if there is none.
inline Move find_move(const MoveSlot* begin, const MoveSlot* end, const char* coord) {
    for (const MoveSlot* p = begin; p != end; ++p)
        if (std::strcmp(move_to_coord(p->move), coord) == 0) return p->move;
    return 0;
}

// The move of the game position's root list, root flags included; 0 if there is none.
inline Move root_move(const char* coord) {
    return find_move(root_moves, root_moves + root_move_count, coord);
}

// The legal move at ply as the generators make it (no root flags); 0 if there is none.
inline Move legal_move(const char* coord, int ply = 0) {
    MoveSlot list[MAX_MOVES];
    return find_move(list, gen_legal(list, ply), coord);
}

// Plays a game move and returns the result of play_move; a move that is not in the root
// list fails the test and plays nothing.
inline int play(const char* coord) {
    const Move move = root_move(coord);
    if (move == 0) {
        ADD_FAILURE() << "no root move " << coord;
        return RESULT_NONE;
    }
    return play_move(move);
}
