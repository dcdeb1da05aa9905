// The engine's options as UCI shows and sets them: "option name ... type ..." lines in
// the greeting, "setoption name <name> [value <value>]" between searches.
#pragma once

// The "option" lines of every option UCI offers, each with its value now as the default.
void print_uci_options();
// "setoption": the name's words joined by single blanks (any case), the value as written
// without blanks around it. A name the engine does not know, or a value out of range, gets
// an info string and changes nothing.
void uci_set_option(char* args);
