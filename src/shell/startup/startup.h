// The process from start to exit: configuration, banner and tables, the choice between
// the xboard protocol and a console game, and the shutdown with an exit status.
#pragma once

// Prints the banner, allocates the attack tables, the transposition table and the pawn
// table, and reports the hash size; ends the process with status 1 if that fails.
void start_tables();
// Language menu and first line: "uci" starts a UCI session, "xboard" the xboard
// protocol, anything else a console game in the language it names. Runs the command loop, then
// shuts down with status 0.
[[noreturn]] void choose_mode();
// Fills the attack tables and the key tables and sets up the initial position.
void init_engine();
// Releases the tables, writes the exit line to the log, closes it and ends the process
// through exit_process.
[[noreturn]] void shutdown(int status);
// How shutdown ends the process: std::exit. A harness that drives the engine in-process
// sets a function that hands control back to itself instead; it must not return.
extern void (*exit_process)(int status);
// The normal start of the engine: input monitor, configuration file, tables, mode.
int run_engine();

// The two banner lines.
void banner();
