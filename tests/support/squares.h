// Squares and sets of squares by their names ("e4"), read as the engine reads them.
#pragma once

#include <initializer_list>

#include "board/types.h"
#include "shell/records/notation.h"

inline Square sq(const char* name) { return square_from_text(name); }

inline u64 squares(std::initializer_list<const char*> names) {
    u64 set = 0;
    for (const char* name : names) set |= 1ULL << sq(name);
    return set;
}
