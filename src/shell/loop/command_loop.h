// The command loop of both audiences: a front end speaking the xboard protocol, and a
// person at the console. A line is a command word (with its arguments) or a move.
#pragma once

// The protocol greeting after "xboard": answers "protover 2" (or later) with the
// feature lines and sets up the engine.
void handshake();
// Reads and executes lines until "quit" or "end".
void command_loop();
// The help screen: help text, press-Enter prompt, one line read and discarded.
void show_help();
// Announces the result r (a message index), starts a new game from the initial position.
void game_end(int r);
