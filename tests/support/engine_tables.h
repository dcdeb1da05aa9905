// Tables every test of the board needs, made once per test program as start-up makes them.
#pragma once

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/position.h"
#include "search/tt.h"
#include "shell/fen.h"

inline void init_engine_tables() {
    static bool done = false;
    if (done) return;
    init_attack_tables();
    init_keys();
    ASSERT_EQ(tt_alloc(), 0);
    done = true;
}

// Sets up a FEN that must be accepted.
inline void set_up(const char* fen) {
    init_engine_tables();
    ASSERT_EQ(set_position(fen), 1) << fen << ": " << fen_error;
}

inline Square sq(const char* name) { return square_at(name[0] - 'a', name[1] - '1'); }
