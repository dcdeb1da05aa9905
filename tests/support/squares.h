// Squares and sets of squares by their names ("e4").
#pragma once

#include <initializer_list>

#include "board/types.h"

constexpr Square sq(const char* name) { return square_at(name[0] - 'a', name[1] - '1'); }

constexpr u64 squares(std::initializer_list<const char*> names) {
    u64 set = 0;
    for (const char* name : names) set |= 1ULL << sq(name);
    return set;
}
