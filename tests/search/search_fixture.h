// Shared set-up of the search tests: the tables, quiet output and default search
// parameters, the records of a search path, and a fixed-depth search.
#pragma once

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "movegen/gen.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_stack.h"
#include "search/tt.h"
#include "shell/loop/loop_state.h"
#include "shell/records/fen.h"
#include "shell/records/time_control.h"
#include "shell/settings/settings.h"
#include "support/support.h"

class SearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        init_engine_tables();
        post_level = 0;
        xboard_mode = 0;
        qcd = 0;
        nad = 72;
        set_max_depth(999);
    }
    void TearDown() override {
        post_level = 0;
        xboard_mode = 0;
        qcd = 0;
        nad = 72;
        set_seconds(2);
    }
    static void load(const char* fen) { set_up(fen); }

    // Prepares the per-ply records of the root so that search can be called at ply 1
    // after make_move(m, 0), as the root search does.
    static void prepare_root() {
        search_stack[0].key = hash_key;
        search_stack[0].end = 0;
        search_stack[0].ext_flags = 0;
        search_stack[0].in_check = in_check();
        search_stack[0].current = 0;
        time_up = 0;
        check_counter = -2147483647;
        nodes = 0;
        iteration = 1;
    }

    // The game position as the node at ply 1 of a search with an empty root list: its
    // stacks copied up, its key recorded, its evasions generated when in check.
    static void enter_ply1() {
        prepare_root();
        ep_square[1] = ep_square[0];
        castle_rights[1] = castle_rights[0];
        fifty[1] = fifty[0];
        search_stack[1].key = hash_key;
        search_stack[1].ext_flags = 0;
        search_stack[1].in_check = in_check();
        search_stack[1].end = 0;
        if (search_stack[1].in_check)
            search_stack[1].end = int(gen_evasions(move_buffer, 1) - move_buffer);
    }

    // Makes the move at ply along a search path and records the new key.
    static Move path_move(const char* coord, int ply) {
        Move m = legal_move(coord, ply);
        EXPECT_NE(m, 0u) << coord;
        search_stack[ply].current = m;
        make_move(m, ply);
        search_stack[ply + 1].key = hash_key;
        return m;
    }

    static Move search_to_depth(int depth) {
        set_fixed_depth(depth);
        return search_root();
    }
};
