#include "search/search_stack.h"

PlyState search_stack[SEARCH_STACK_SIZE];
MoveSlot move_buffer[MOVE_BUFFER_SIZE];
Move pv[PV_SIZE][PV_SIZE];
int pv_length[MAX_PLY_STACK];

void clear_killers() {
    for (int ply = 0; ply < MAX_PLY; ++ply) {
        search_stack[ply].hash_move = 0;
        search_stack[ply].killer1 = 0;
        search_stack[ply].killer2 = 0;
    }
}
