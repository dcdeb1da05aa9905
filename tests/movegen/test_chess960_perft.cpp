// Chess960 move trees against a reference engine's counts (chess960_perft_table.h, made by
// tools/chess960/perft-reference): every start position, a dozen deeper, and middle games
// built around the castling rule, each also with the colours exchanged.
#include <gtest/gtest.h>

#include <string>

#include "board/castling.h"
#include "board/position.h"
#include "movegen/chess960_perft_table.h"
#include "shell/benchmark/perft.h"
#include "shell/records/chess960.h"
#include "shell/records/fen.h"
#include "support/support.h"

namespace {

struct Chess960Game : ::testing::Test {
    void SetUp() override { init_engine_tables(); }
    void TearDown() override {
        chess960 = false;
        set_position(START_FEN);
    }
};

// The sanitizer builds count the smaller trees only.
#ifdef QUIRN_SANITIZE
constexpr int START_STEP = 40;
constexpr std::uint64_t MAX_LEAVES = 1000000;
#else
constexpr int START_STEP = 1;
constexpr std::uint64_t MAX_LEAVES = ~0ULL;
#endif

}  // namespace

// The engine's numbering is the reference tool's, written apart from it; 518 is standard.
TEST_F(Chess960Game, StartPositionsByTheirNumbers) {
    for (int n = 0; n < CHESS960_POSITIONS; ++n)
        EXPECT_STREQ(chess960_start_fen(n), CHESS960_STARTS[n].fen) << n;
    EXPECT_STREQ(chess960_start_fen(STANDARD_CHESS960_NUMBER), START_FEN);
}

TEST_F(Chess960Game, EveryStartPositionToDepthFour) {
    for (int n = 0; n < CHESS960_POSITIONS; n += START_STEP) {
        const Chess960StartCounts& c = CHESS960_STARTS[n];
        ASSERT_EQ(set_counting_position(c.fen), 1) << c.fen;
        for (int depth = 1; depth <= 4; ++depth)
            ASSERT_EQ(perft(depth), c.leaves[depth - 1]) << "position " << n << " depth " << depth;
    }
}

TEST_F(Chess960Game, DeepAndConstructedPositionsAlsoMirrored) {
    auto check = [](const Chess960Count& c) {
        if (c.leaves > MAX_LEAVES) return;
        ASSERT_EQ(set_counting_position(c.fen), 1) << c.fen << ": " << fen_error;
        EXPECT_EQ(perft(c.depth), c.leaves) << c.what << ": " << c.fen;
        mirror_position();
        EXPECT_EQ(perft(c.depth), c.leaves) << c.what << ", mirrored: " << c.fen;
    };
    for (const Chess960Count& c : CHESS960_CONSTRUCTED) check(c);
    for (const Chess960Count& c : CHESS960_DEEP) check(c);
}
