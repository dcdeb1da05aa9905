#include "search/history.h"

#include <cstring>

u32 history_white[4096];
u32 history_black[4096];
u32 history_max;

void clear_history() {
    std::memset(history_white, 0, sizeof history_white);
    std::memset(history_black, 0, sizeof history_black);
    history_max = 0;
}
