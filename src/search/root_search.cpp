#include "search/root_search.h"

int best_score = 0;
