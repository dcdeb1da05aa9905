#include "search/root_search.h"

int best_score = 0;
int time_up = 0;
int root_unstable = 0;
u32 nodes = 0;
int iteration = 0;
