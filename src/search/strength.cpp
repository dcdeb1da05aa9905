#include "search/strength.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>

#include "search/root_search.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/strength_table.h"

namespace {

static_assert(STRENGTH_ANCHORS[0].elo == MIN_ELO);
static_assert(STRENGTH_ANCHORS[std::size(STRENGTH_ANCHORS) - 1].elo == MAX_ELO);

// xorshift64*: a small generator of its own, so that the choice neither disturbs nor
// depends on any other random numbers of the engine. Seeded from the clock in
// nanoseconds and the process number: two games started in the same second (a match
// runner's concurrent games) still choose differently.
u64 start_seed() {
    const u64 ns = u64(std::chrono::steady_clock::now().time_since_epoch().count());
    return (u64(std::time(nullptr)) ^ ns ^ (u64(getpid()) << 32)) * 0x9e3779b97f4a7c15ULL | 1;
}
u64 random_state = start_seed();

u64 next_random() {
    random_state ^= random_state >> 12;
    random_state ^= random_state << 25;
    random_state ^= random_state >> 27;
    return random_state * 0x2545f4914f6cdd1dULL;
}

int between(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

}  // namespace

StrengthLevel strength_level(int elo) {
    if (elo >= MAX_ELO) return {NO_NODE_LIMIT, 1, 0, 0};
    elo = std::max(elo, MIN_ELO);
    std::size_t i = 1;
    while (STRENGTH_ANCHORS[i].elo < elo) ++i;
    const StrengthAnchor& low = STRENGTH_ANCHORS[i - 1];
    const StrengthAnchor& high = STRENGTH_ANCHORS[i];
    const double t = double(elo - low.elo) / double(high.elo - low.elo);
    const double nodes = double(low.nodes) * std::pow(double(high.nodes) / double(low.nodes), t);
    return {u64(std::llround(nodes)), between(low.lines, high.lines, t),
            between(low.noise, high.noise, t), between(low.max_drop, high.max_drop, t)};
}

u64 level_budget(const StrengthLevel& level, int move_ms) {
    if (level.nodes == NO_NODE_LIMIT || move_ms <= 0) return level.nodes;
    const double scale =
        std::clamp(std::pow(double(move_ms) / STRENGTH_REFERENCE_MS, STRENGTH_TIME_POWER),
                   STRENGTH_MIN_SCALE, STRENGTH_MAX_SCALE);
    return std::max<u64>(1, u64(std::llround(double(level.nodes) * scale)));
}

void strength_seed(u64 seed) { random_state = seed ? seed : 0x9e3779b97f4a7c15ULL; }

Move choose_at_level(const StrengthLevel& level, Move best) {
    if (level.noise <= 0) return best;
    // The candidates: the lines of the last iteration whose lines were all searched, to
    // one depth (an unfinished iteration may have moved line 0 on: its move is played
    // when line 0 is chosen); or, when the budget never completed a second line, the root
    // moves with the scores of the first pass.
    const bool lines = completed_lines.count >= 2;
    const int count = lines ? completed_lines.count : first_pass.count;
    auto score_of = [&](int k) {
        return lines ? completed_lines.lines[k].score : first_pass.moves[k].score;
    };
    auto move_of = [&](int k) {
        if (!lines) return first_pass.moves[k].move;
        return k == 0 ? best : completed_lines.lines[k].moves[0];
    };
    if (count < 2) return best;
    const int top = score_of(0);
    // A mate for the engine is played as found.
    if (top >= MATE_BOUND) return best;
    Move chosen = best;
    long long chosen_value = -(1LL << 40);
    for (int k = 0; k < count; ++k) {
        if (top - score_of(k) > level.max_drop || !move_of(k)) continue;
        const long long value =
            score_of(k) + static_cast<long long>(next_random() % u64(level.noise + 1));
        if (value > chosen_value) {
            chosen_value = value;
            chosen = move_of(k);
        }
    }
    return chosen;
}
