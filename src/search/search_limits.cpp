/*
 * Holds the limits and lines a search shares with its caller, and finds the expected reply in
 * those lines first, then in the transposition table.
 */
#include "search/search_limits.h"

#include "board/move.h"
#include "movegen/gen.h"
#include "search/tt.h"

SearchLimits search_limits;
PvLine pv_lines[MAX_MULTI_PV];
int pv_line_count = 0;
CompletedLines completed_lines{};
constinit thread_local int sel_depth = 0;

void clear_search_limits() {
    search_limits.node_limit = NO_NODE_LIMIT;
    search_limits.mate_moves = 0;
    search_limits.move_count = 0;
}

Move expected_reply(Move best) {
    if (!best) return 0;
    for (int k = 0; k < pv_line_count; ++k) {
        const PvLine& line = pv_lines[k];
        if (line.length >= 2 && line.moves[0] == best) return line.moves[1];
    }
    // The probe and the generator work on the position after best, so it is played here and taken
    // back before the return.
    make_move(best, 0);
    Move reply = 0;
    TTHit hit{};
    if (tt_probe(1, &hit) && hit.move) {
        // The table keeps the move without the root flags, which legal moves never carry.
        MoveSlot replies[MAX_MOVES];
        // A table move that matches no legal reply leaves the result at 0.
        MoveSlot* end = gen_legal(replies, 1);
        for (MoveSlot* r = replies; r < end && !reply; ++r)
            if (r->move == hit.move) reply = r->move;
    }
    unmake_move(best, 0);
    return reply;
}
