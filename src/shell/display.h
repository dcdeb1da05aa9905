// The board drawn on the console, and two small text formatters of the shell.
#pragma once

#include "board/types.h"

// Draws the game position straight to standard output (not logged). The engine's men
// are at the top. White's men stand out in black on bright white unless NO_COLOR is set;
// then Black's men are written in lower case instead.
void display_board();

// "0x" and sixteen lower-case hexadecimal digits. The text stays valid until the next call.
const char* key_text(u64 key);

// A node count in five right-aligned characters: up to 99999 as it is, then rounded
// thousands with "k", then rounded millions with "m". Valid until the next call.
const char* node_text(u32 n);
