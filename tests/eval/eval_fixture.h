// Shared set-up of the evaluation tests: the tables a position needs, and a FEN loader.
#pragma once

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/position.h"
#include "search/tt.h"
#include "shell/fen.h"
#include "shell/loop_state.h"

inline void init_eval_test_tables() {
    static bool done = false;
    if (done) return;
    init_attack_tables();
    init_keys();
    ASSERT_EQ(tt_alloc(), 0);
    done = true;
}

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_eval_test_tables();
        computer_side = BLACK;
        style = 64;
    }
    static void load(const char* fen) { ASSERT_EQ(set_position(fen), 1) << fen; }
};
