/*
 * Counts leaf positions by making and unmaking legal moves depth first, and perft_divide splits
 * the same total by root move. perft_divide takes its moves from root_moves, so that list must
 * already belong to the current position.
 */
#include "shell/benchmark/perft.h"

#include <cstdio>

#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "shell/records/notation.h"

namespace {

// One list per ply: perft recursion never allocates.
MoveSlot perft_lists[MAX_PLY_STACK][MAX_MOVES];

}  // namespace

u64 perft(int depth, int ply) {
    if (depth == 0) return 1;
    // The call for the next ply fills the list at ply + 1, so this one stays intact while the loop
    // below walks it.
    MoveSlot* list = perft_lists[ply];
    MoveSlot* end = gen_legal(list, ply);
    // the generators are legal: the last ply needs no make and unmake
    if (depth == 1) return u64(end - list);
    u64 total = 0;
    for (MoveSlot* slot = list; slot != end; ++slot) {
        make_move(slot->move, ply);
        total += perft(depth - 1, ply + 1);
        unmake_move(slot->move, ply);
    }
    return total;
}

u64 perft_divide(int depth) {
    u64 total = 0;
    if (depth == 0) {
        total = 1;
    } else {
        for (int i = 0; i < root_move_count; ++i) {
            Move move = root_moves[i].move;
            make_move(move, 0);
            u64 count = perft(depth - 1, 1);
            unmake_move(move, 0);
            std::printf("%s: %llu\n", move_to_coord(move), static_cast<unsigned long long>(count));
            total += count;
        }
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::fflush(stdout);
    return total;
}
