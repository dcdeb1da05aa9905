// Playing strengths: the rating's settings from the table, and the choice among the
// lines a search found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "search/root_search.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/strength.h"
#include "search/strength_table.h"

namespace {

TEST(Strength, LevelsFollowTheTableAndGrowWithTheRating) {
    // An anchor's rating gives its settings; full strength has no limit.
    for (const StrengthAnchor& a : STRENGTH_ANCHORS) {
        if (a.elo == MAX_ELO) continue;
        const StrengthLevel level = strength_level(a.elo);
        EXPECT_EQ(level.nodes, a.nodes) << a.elo;
        EXPECT_EQ(level.lines, a.lines) << a.elo;
        EXPECT_EQ(level.noise, a.noise) << a.elo;
        EXPECT_EQ(level.max_drop, a.max_drop) << a.elo;
    }
    EXPECT_EQ(strength_level(MAX_ELO).nodes, NO_NODE_LIMIT);
    EXPECT_EQ(strength_level(MAX_ELO).noise, 0);
    EXPECT_EQ(strength_level(MIN_ELO - 500).nodes, strength_level(MIN_ELO).nodes);
    // Every step up searches more. From 1800 on no line a blunder (300 centipawns) below
    // the best is ever chosen.
    StrengthLevel below = strength_level(MIN_ELO);
    for (int elo = MIN_ELO + 10; elo < MAX_ELO; elo += 10) {
        const StrengthLevel level = strength_level(elo);
        EXPECT_GE(level.nodes, below.nodes) << elo;
        if (elo >= 1800) EXPECT_LT(level.max_drop, 300) << elo;
        below = level;
    }
    // Halfway between two anchors the budget is their geometric mean.
    const StrengthAnchor& a = STRENGTH_ANCHORS[1];
    const StrengthAnchor& b = STRENGTH_ANCHORS[2];
    const double mean = std::sqrt(double(a.nodes) * double(b.nodes));
    EXPECT_NEAR(double(strength_level((a.elo + b.elo) / 2).nodes), mean, 1.0);
}

TEST(Strength, BudgetGrowsWithTheTimeAMoveIsPlannedFor) {
    const StrengthLevel level = strength_level(1600);
    struct Case {
        int move_ms;
        double scale;
    } cases[] = {
        {0, 1.0},                      // no clock: the table's budget
        {STRENGTH_REFERENCE_MS, 1.0},  // the control the table was measured at
        {6 * STRENGTH_REFERENCE_MS, std::pow(6.0, STRENGTH_TIME_POWER)},  // 60+0.6
        {1, STRENGTH_MIN_SCALE},                                          // bounded below...
        {1000000, STRENGTH_MAX_SCALE},                                    // ...and above
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(level_budget(level, c.move_ms)), double(level.nodes) * c.scale, 1.0)
            << c.move_ms;
    EXPECT_EQ(level_budget(strength_level(MAX_ELO), 100000), NO_NODE_LIMIT);
}

// Lines of a search as the root search leaves them: moves 1, 2, 3 with their scores.
void set_lines(const std::vector<int>& scores) {
    pv_line_count = int(scores.size());
    for (int k = 0; k < pv_line_count; ++k) {
        pv_lines[k] = PvLine{};
        pv_lines[k].score = scores[std::size_t(k)];
        pv_lines[k].length = 1;
        pv_lines[k].moves[0] = Move(k + 1);
    }
    completed_lines.count = pv_line_count;
    std::copy_n(pv_lines, pv_line_count, completed_lines.lines);
}

// The moves chosen in n choices from the same seed.
std::vector<Move> choices(const StrengthLevel& level, u64 seed, int n = 200) {
    strength_seed(seed);
    std::vector<Move> chosen;
    for (int i = 0; i < n; ++i) chosen.push_back(choose_at_level(level, pv_lines[0].moves[0]));
    return chosen;
}

TEST(Strength, ChoiceAmongLinesIsBoundedAndReproducible) {
    set_lines({40, 20, -200});
    const StrengthLevel level{1000, 3, 100, 100};
    const std::vector<Move> first = choices(level, 7);
    EXPECT_EQ(first, choices(level, 7));  // the same seed, the same choices
    EXPECT_NE(first, choices(level, 8));
    int second = 0;
    for (Move m : first) {
        EXPECT_NE(m, Move(3));  // 240 below the best: never played
        second += m == Move(2);
    }
    // The second line wins when its noise beats the first's by more than 20: a fair
    // share, never all.
    EXPECT_GT(second, 20);
    EXPECT_LT(second, 120);

    // An iteration the budget cut short may leave its lines half new (line 0 with a
    // bound far below, one line only): the lines are weighed as the last iteration that
    // searched them all scored them.
    pv_lines[0].score = -300;
    pv_line_count = 1;
    EXPECT_EQ(choices(level, 7), first);
    pv_lines[0].score = 40;
    pv_line_count = 3;

    // Without noise, with one line, and with a mate found, the best move is played.
    EXPECT_EQ(choices({1000, 3, 0, 100}, 7, 20), std::vector<Move>(20, Move(1)));
    first_pass.count = 0;
    set_lines({40});
    EXPECT_EQ(choices(level, 7, 20), std::vector<Move>(20, Move(1)));
    // A search too short for a second line chooses among the first pass's moves.
    first_pass.count = 3;
    for (int k = 0; k < 3; ++k) first_pass.moves[k] = {Move(11 + k), 30 - 60 * k};
    int others = 0;
    for (Move m : choices(level, 9)) {
        EXPECT_TRUE(m == Move(11) || m == Move(12)) << m;
        others += m == Move(12);
    }
    EXPECT_GT(others, 0);
    first_pass.count = 0;
    set_lines({MATE_SCORE - 3, MATE_SCORE - 5, 0});
    EXPECT_EQ(choices({1000, 3, 100, 100000}, 7, 20), std::vector<Move>(20, Move(1)));
    pv_line_count = 0;
}

}  // namespace
