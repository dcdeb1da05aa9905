/*
 * Quiet moves that did well raise per-thread counters here, which the move picker turns into
 * scores together with history_max and the killers.
 */
#include "search/history.h"

#include <cstring>

#include "board/position.h"
#include "search/search_stack.h"
#include "search/tt.h"

namespace {

// The main thread's tables; every thread starts aimed at them (see search_stack.h).
HistoryTables main_tables;

}  // namespace

constinit thread_local u32* history_white = main_tables.white;
constinit thread_local u32* history_black = main_tables.black;
constinit thread_local u32 history_max = 0;

// Only the addresses are kept, so the tables must outlive their use.
void use_history_tables(HistoryTables* tables) {
    history_white = tables->white;
    history_black = tables->black;
}

void clear_history() {
    std::memset(history_white, 0, HISTORY_SIZE * sizeof(u32));
    std::memset(history_black, 0, HISTORY_SIZE * sizeof(u32));
    history_max = 0;
}

void update_history(Move move, int ply, int depth) {
    if (move_captured(move) || move_promotion(move)) return;
    u32* table = side == WHITE ? history_white : history_black;
    u32& counter = table[move & 4095];
    // Depth counts twelfths of a ply: 30 adds 900 / 144 = 6, below 12 adds nothing.
    counter += u32(depth * depth / 144);
    if (counter > history_max) history_max = counter;
    PlyState& st = search_stack[ply];
    // Skipping a repeat keeps the two killers different.
    if (move != st.killer1) {
        st.killer2 = st.killer1;
        st.killer1 = move;
    }
}

void age_search_tables() {
    tt_age();
    age_history();
}

void age_history() {
    for (int i = 0; i < HISTORY_SIZE; ++i) {
        history_white[i] >>= 8;
        history_black[i] >>= 8;
    }
    // Must stay at least as large as each counter, since killers score just above it.
    history_max >>= 8;
    clear_killers();
}
