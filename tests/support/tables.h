// The tables every test of the engine needs, made once per test program as start-up
// makes them, and the set-up of a position that must be accepted.
#pragma once

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/position.h"
#include "search/tt.h"
#include "shell/records/fen.h"
#include "shell/settings/settings.h"

// Attack tables, keys, and a 16 MB transposition table with its pawn table.
inline void init_engine_tables() {
    static bool done = false;
    if (done) return;
    init_attack_tables();
    init_keys();
    hash = 16;
    ASSERT_EQ(tt_alloc(), 0);
    done = true;
}

// Sets up a FEN that must be accepted.
inline void set_up(const char* fen) {
    init_engine_tables();
    ASSERT_EQ(set_position(fen), 1) << fen << ": " << fen_error;
}
