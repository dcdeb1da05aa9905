// Shared set-up of the evaluation tests: the tables a position needs, and a FEN loader.
#pragma once

#include <gtest/gtest.h>

#include "board/position.h"
#include "shell/fen.h"
#include "shell/loop_state.h"
#include "support/engine_tables.h"

class EvalTest : public ::testing::Test {
   protected:
    void SetUp() override {
        init_engine_tables();
        computer_side = BLACK;
        style = 64;
    }
    static void load(const char* fen) { ASSERT_EQ(set_position(fen), 1) << fen; }
};
