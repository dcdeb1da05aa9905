#include "search/history.h"

#include <cstring>

#include "board/position.h"
#include "search/search_stack.h"
#include "search/tt.h"

u32 history_white[4096];
u32 history_black[4096];
u32 history_max;

void clear_history() {
    std::memset(history_white, 0, sizeof history_white);
    std::memset(history_black, 0, sizeof history_black);
    history_max = 0;
}

void update_history(Move move, int ply, int depth) {
    if (move_captured(move) || move_promotion(move)) return;
    u32* table = side == WHITE ? history_white : history_black;
    u32& counter = table[move & 4095];
    counter += u32(depth * depth / 144);
    if (counter > history_max) history_max = counter;
    PlyState& st = search_stack[ply];
    if (move != st.killer1) {
        st.killer2 = st.killer1;
        st.killer1 = move;
    }
}

void age_search_tables() {
    tt_age();
    for (u32& c : history_white) c >>= 8;
    for (u32& c : history_black) c >>= 8;
    history_max >>= 8;
    clear_killers();
}
