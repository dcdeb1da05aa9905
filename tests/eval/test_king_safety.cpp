#include "eval/eval_tables.h"
#include "eval/king_safety.h"
#include "eval/pawn_structure.h"
#include "eval_fixture.h"

namespace {

class KingSafety : public EvalTest {};

// The patterns of attackers that the spot checks beside the table leave out.
TEST_F(KingSafety, AttackerBonusOfPatterns) {
    struct Case {
        int pattern, bonus;
    } cases[] = {
        {0, 0},      {1, 0},     {2, 1}, {1 + 64, 1},   // nothing; one pawn; two; pawn and king
        {2 + 32, 2},                                    // two pawns and the queen
        {4, 0},      {4 + 1, 1}, {8, 1}, {64 + 32, 1},  // one piece; with a pawn; two; K and Q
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
    // Black's king stands in its bare corner in both positions: index 2, -4. White's term
    // is -4 with queen and rook on the g-file (above), and -1 with the knight on h3 hitting
    // f2 (index 2, -4) and the f- and g-pawns sheltering 3. A scaled term rounds toward
    // minus infinity: -1 x 96 / 64 gives -2, -1 x 32 / 64 gives -1.
    const char* const queen_and_rook = "6rk/8/8/8/6q1/8/5P1P/6K1 w - - 0 1";
    const char* const knight = "7k/8/8/8/8/6Pn/5P2/6K1 w - - 0 1";
    struct Case {
        const char* fen;
        int computer, style_value, expected;
    } cases[] = {
        {queen_and_rook, WHITE, 64, -4 + 4}, {queen_and_rook, WHITE, 32, -2 + 4},
        {queen_and_rook, WHITE, 96, -6 + 4}, {queen_and_rook, BLACK, 96, -4 + 6},
        {queen_and_rook, BLACK, 32, -4 + 2}, {knight, WHITE, 64, -1 + 4},
        {knight, WHITE, 96, -2 + 4},         {knight, WHITE, 32, -1 + 4},
    };
    for (const Case& c : cases) {
        load(c.fen);
        computer_side = c.computer;
        style = c.style_value;
        EXPECT_EQ(king_safety(compute_pawn_entry()), c.expected)
            << c.fen << " " << c.computer << " " << c.style_value;
    }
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
