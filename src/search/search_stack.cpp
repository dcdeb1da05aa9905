#include "search/search_stack.h"

namespace {

// The main thread's buffers. Every thread starts with its pointers aimed here (a
// thread-local variable starts with the same value in every thread), so a helper
// thread must give itself buffers before it searches.
SearchBuffers main_buffers;

}  // namespace

constinit thread_local PlyState search_stack[SEARCH_STACK_SIZE] = {};
constinit thread_local MoveSlot* move_buffer = main_buffers.move_buffer;
constinit thread_local Move (*pv)[PV_SIZE] = main_buffers.pv;
constinit thread_local int pv_length[MAX_PLY_STACK];

void use_search_buffers(SearchBuffers* buffers) {
    move_buffer = buffers->move_buffer;
    pv = buffers->pv;
}

void clear_killers() {
    for (int ply = 0; ply < MAX_PLY; ++ply) {
        search_stack[ply].hash_move = 0;
        search_stack[ply].killer1 = 0;
        search_stack[ply].killer2 = 0;
    }
}
