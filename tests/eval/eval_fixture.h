// Shared set-up of the evaluation tests: the tables, the engine playing Black in the
// normal style.
#pragma once

#include <gtest/gtest.h>

#include "board/position.h"
#include "shell/loop/loop_state.h"
#include "shell/records/fen.h"
#include "support/support.h"

class EvalTest : public ::testing::Test {
   protected:
    void SetUp() override {
        init_engine_tables();
        computer_side = BLACK;
        style = 64;
    }
    static void load(const char* fen) { set_up(fen); }
};
