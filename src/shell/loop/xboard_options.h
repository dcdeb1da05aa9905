// The engine's settings as xboard sets them: the "feature option" lines of the handshake
// (the options of the shared table that xboard has no command of its own for), the
// "option NAME=VALUE" command, and the protocol's own "memory", "cores" and "nps".
#pragma once

// A session starts without the front end's memory.
void reset_xboard_options();
// One "feature option=..." line per option that xboard offers, its value now as default.
void print_feature_options();
// "option NAME=VALUE", or "option NAME" for a button; a refusal is written as
// "Error (<reason>): option ..." and changes nothing.
void xboard_set_option(const char* args);
// "memory N": the engine's total memory in MB; the transposition table gets what its
// other tables leave (at the next search).
void set_memory(const char* args);
// "cores N": the search threads (at the next search), at most the machine's.
void set_cores(const char* args);
// "nps N": the search counts its time as nodes, N a second; 0 counts time again.
void set_node_rate(const char* args);
