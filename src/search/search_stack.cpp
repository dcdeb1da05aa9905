#include "search/search_stack.h"

PlyState search_stack[SEARCH_STACK_SIZE];

void clear_killers() {
    for (int ply = 0; ply < MAX_PLY; ++ply) {
        search_stack[ply].hash_move = 0;
        search_stack[ply].killer1 = 0;
        search_stack[ply].killer2 = 0;
    }
}
