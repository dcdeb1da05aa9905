// The board drawn on the console, and two small text formatters of the shell.
#pragma once

#include <cstdio>

#include "board/types.h"

// Draws the game position straight to standard output (not logged), in colour when
// standard output is a terminal and NO_COLOR is not set.
void display_board();
// Draws the game position with the engine's men at the top. In colour the board is
// light grey on black and White's men black on bright white; without colour both are
// plain text and Black's men are written in lower case instead.
void draw_board(std::FILE* out, bool colour);

// "0x" and sixteen lower-case hexadecimal digits. The text stays valid until the next call.
const char* key_text(u64 key);

// A node count in five right-aligned characters: up to 99999 as it is, then rounded
// thousands with "k", then rounded millions with "m". Valid until the next call.
const char* node_text(u64 n);
