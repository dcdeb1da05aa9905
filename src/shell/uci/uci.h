// UCI mode, the protocol most chess GUIs and testing tools speak: the front end sets
// options, sends the position with the moves played since, and starts and stops the
// searches; the engine answers with info lines and its best move.
#pragma once

#include "board/types.h"

// The words of one "go" command. Times in milliseconds, indexed 0 for White, 1 for Black.
struct GoLimits {
    int time[2] = {0, 0};
    int increment[2] = {0, 0};
    bool has_time[2] = {false, false};
    int moves_to_go = 0;        // moves until the next time control (0: the rest of the game)
    int move_time = 0;          // exact time for this move (0: none)
    int depth = 0;              // iterations (0: no limit)
    u64 nodes = 0;              // nodes (0: no limit)
    int mate = 0;               // look for a mate in this many moves (0: no)
    bool infinite = false;      // search until "stop"
    bool ponder = false;        // search the opponent's time until "ponderhit" or "stop"
    int search_move_count = 0;  // root moves to search (0: all)
    Move search_moves[MAX_MOVES] = {};
};

// Reads the words after "go" (the text is changed in place); the search moves are read
// against the legal moves of the game position. Words it cannot use get an info string.
void parse_go(char* args, GoLimits* limits);
// Sets the time control for a search of the side `colour` (WHITE or BLACK) under these
// limits: an exact time, the clock with its increment (and moves to go), or no clock.
void set_go_time(const GoLimits& limits, int colour);
// "position startpos|fen FEN [moves ...]": 1 when set up; else 0 with an info string,
// and the position stays as the last command that set one up left it.
int set_uci_position(char* args);

// "ucinewgame": the initial position with cleared tables, and a new game clock.
void uci_new_game();

// The session after the first line "uci": the greeting, then commands until "quit".
void uci_session();
