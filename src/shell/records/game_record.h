// The game as it is played, for its PGN record: the position it began in, its moves in
// English algebraic notation, the players and how it ended. A set-up begins a new record
// (the game before it, if the engine played in it and it has no result yet, is written
// with "*"); a take-back removes the moves taken back, leaving no trace of them.
#pragma once

#include "board/types.h"

// The PGN file every game the engine plays to an end is appended to (quirn.ini's pgn;
// empty: none). Console and xboard mode only.
extern char pgn_file[256];

// A position was set up: a new record begins with it.
void begin_game_record();
// Plays a move of the root list as a game move and records it; the result of play_move.
int play_game_move(Move move);
// Takes back one or two game moves as take_back and take_back_two do, and from the record.
int take_back_game_move();
int take_back_two_game_moves();
// The engine made a move in this game: it is one of its games.
void note_engine_move();
// The front end's name for the engine's opponent (xboard "name"); "Human" at the console.
void set_opponent_name(const char* name);

// The game has ended with a result ("1-0", "0-1", "1/2-1/2", "*") and how ("Checkmate",
// "White resigns", the front end's result text): written to the PGN file if there is one
// and the engine played in it. The record is closed: it is written once.
void finish_game_record(const char* result, const char* how);
// The same for a result code of play_move or of the resign rule.
void finish_game_record(int result_code);

// The session ends (quit, or the front end went away): a game without a result that the
// engine played in is written with "*".
void close_game_record();

// Appends the game so far as PGN to the file, with the result; false, with the reason in
// errno, when the file cannot be written.
bool append_pgn(const char* path, const char* result, const char* how);
