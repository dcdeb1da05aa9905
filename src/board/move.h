// Making and unmaking moves on the global position, null moves, and the game-level
// operations that play and take back moves of the game record.
#pragma once

#include "board/types.h"

// Game results of play_move; the same numbers index the message table.
enum : int {
    RESULT_NONE = 0,
    RESULT_BLACK_MATED = 1,
    RESULT_WHITE_MATED = 2,
    RESULT_BLACK_RESIGNS = 3,  // produced by the shell, never by play_move
    RESULT_WHITE_RESIGNS = 4,  // produced by the shell, never by play_move
    RESULT_STALEMATE = 5,
    RESULT_REPETITION = 6,
    RESULT_FIFTY_MOVES = 7,
    RESULT_NO_MATERIAL = 8,
};

// Makes the move; reads the per-ply stacks at ply and writes them at ply + 1.
void make_move(Move move, int ply);
// Exact inverse of make_move(move, ply); writes no stack entry.
void unmake_move(Move move, int ply);
void make_null_move(int ply);
void unmake_null_move(int ply);

// Plays a move of root_moves (with its root flags) on the game position, records it,
// rebuilds root_moves and returns the game result.
int play_move(Move move);
// Takes back one game move: 1 if done, 0 if the record holds none.
int take_back();
// Takes back two game moves: 0 if fewer than two are recorded, else the second result.
int take_back_two();
