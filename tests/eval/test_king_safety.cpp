#include "eval/eval_tables.h"
#include "eval/king_safety.h"
#include "eval/pawn_structure.h"
#include "eval_fixture.h"

namespace {

class KingSafety : public EvalTest {};

TEST_F(KingSafety, StartUpTables) {
    EXPECT_EQ(danger_curve[0], 0);
    EXPECT_EQ(danger_curve[4], 8);
    EXPECT_EQ(danger_curve[5], 32);
    EXPECT_EQ(danger_curve[11], 176);
    EXPECT_EQ(danger_curve[12], 296);
    EXPECT_EQ(danger_curve[31], 296);
    struct Case {
        int pattern, bonus;
    } cases[] = {
        {0, 0},      {32, 0},                  // nothing, the queen alone
        {1, 0},      {2, 1},     {1 + 64, 1},  // one pawn; two pawns; pawn and king
        {2 + 32, 2},                           // two pawns and the queen
        {4, 0},      {4 + 1, 1}, {8, 1},      {8 + 1 + 32, 3}, {64 + 32, 1},  // king and queen
    };
    for (const Case& c : cases) EXPECT_EQ(attacker_bonus[c.pattern], c.bonus) << c.pattern;
}

TEST_F(KingSafety, KingTermOfWorkedPositions) {
    struct Case {
        const char* fen;
        int colour;
        int term;
    } cases[] = {
        // Castled king, nothing attacking: only the shelter (value 12 -> 14).
        {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE, 14},
        // A knight on h3 hits f2, which the f1 rook defends: index 1.
        {"6k1/8/8/8/8/7n/5PPP/5RK1 w - - 0 1", WHITE, -2 + 14},
        // Undefended: index 2.
        {"6k1/8/8/8/8/7n/5PPP/6K1 w - - 0 1", WHITE, -4 + 14},
        // f2 empty in front of the king: index 3; shelter (4 + 4) halved -> 4.
        {"6k1/8/8/8/8/7n/6PP/6K1 w - - 0 1", WHITE, -6 + 4},
        // The queen on g4 hits g2 (index 3) with the rook behind it on the open file:
        // pattern rook + queen adds 1 -> index 4. Shelter (4 + 4) halved -> 4.
        {"6rk/8/8/8/6q1/8/5P1P/6K1 w - - 0 1", WHITE, -8 + 4},
        // Without the rook behind it the queen alone adds nothing.
        {"r6k/8/8/8/6q1/8/5P1P/6K1 w - - 0 1", WHITE, -6 + 4},
        // Black mirrored.
        {"6k1/5p1p/8/6Q1/8/8/8/R6K b - - 0 1", BLACK, -6 + 4},
        // A king in the centre starts from its square's index: e3 -> 3.
        {"6k1/8/8/8/8/4K3/8/8 w - - 0 1", WHITE, -6},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(king_term(c.colour, compute_pawn_entry()), c.term) << c.fen;
    }
}

TEST_F(KingSafety, StyleScalesTheEnginesOwnKing) {
    // White's king term is -4 (queen and rook on the g-file, see above).
    load("6rk/8/8/8/6q1/8/5P1P/6K1 w - - 0 1");
    PawnEntry e = compute_pawn_entry();
    const int w = king_term(WHITE, e), b = king_term(BLACK, e);
    ASSERT_EQ(w, -4);
    struct Case {
        int computer, style_value, expected;
    } cases[] = {
        {WHITE, 64, w - b},
        {WHITE, 32, -2 - b},
        {WHITE, 96, -6 - b},
        {BLACK, 96, w - ((b * 96) >> 6)},
    };
    for (const Case& c : cases) {
        computer_side = c.computer;
        style = c.style_value;
        EXPECT_EQ(king_safety(e), c.expected) << c.computer << " " << c.style_value;
    }
    // An odd term rounds toward minus infinity: -37 x 96 / 64 -> -56.
    EXPECT_EQ((-37 * 96) >> 6, -56);
}

TEST_F(KingSafety, EndgamePlacementByPawnWings) {
    struct Case {
        const char* fen;
        int term;
    } cases[] = {
        {"7k/8/8/8/8/2K5/P7/8 w - - 0 1", 12 - (-36)},  // queen-side pawns only
        {"k7/8/8/8/8/5K2/7P/8 w - - 0 1", 12 - (-36)},  // king-side pawns only
        {"k7/8/8/8/8/3K3P/P7/8 w - - 0 1", 8 - (-24)},  // both wings
        {"k7/8/8/8/4K3/8/8/8 w - - 0 1", 12 - (-24)},   // no pawns
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(king_endgame_placement(), c.term) << c.fen;
    }
}

}  // namespace
