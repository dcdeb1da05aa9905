#include "eval/endgame.h"
#include "eval_fixture.h"

namespace {

class Endgame : public EvalTest {};

TEST_F(Endgame, KnowledgeOfRecognisedEndings) {
    struct Case {
        const char* fen;
        int term;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0},  // a minor alone knows nothing
        // Rook and queen: bring the kings together (opposition: distance 2 -> 20).
        {"4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 20},
        {"8/8/8/4k3/8/8/8/q3K3 w - - 0 1", -9},   // distance 4
        {"8/8/8/8/8/4k3/8/Q2rK3 w - - 0 1", 20},  // queen against rook
        // Bishop and knight, dark bishop: the king in the dark corner a1 costs nothing,
        // in the light corner h1 it is 7 from a dark one: 24 x 7.
        {"8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1", 400 + 3 * 20 + 20},
        {"8/8/8/8/8/5K2/8/2BN3k w - - 0 1", 400 + 3 * 20 + 20 - 168},
        {"2bn3K/8/5k2/8/8/8/8/8 b - - 0 1", -(400 + 3 * 20 + 20 - 168)},
        // Two bishops: 400 + 2 x 20 with the black king in a corner; in the centre its edge
        // distance 3 and corner distance 3 cost.
        {"8/8/8/8/8/2K5/8/k1BB4 w - - 0 1", 400 + 40},
        {"8/8/8/3k4/8/2K5/8/2BB4 w - - 0 1", 400 + 2 * 20 - 24 * 3 - 16 * 3},
        {"2bb4/8/8/8/8/5k2/8/7K b - - 0 1", -(400 + 40)},
        // Knight and pawn against pawn: knight near the enemy pawn, king near its own.
        {"4k3/8/8/3p4/4N3/8/4P3/4K3 w - - 0 1", 32 + 32},
        {"4k3/4p3/8/8/3n4/4P3/8/4K3 b - - 0 1", -(32 + 32)},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(endgame_knowledge(), c.term) << c.fen;
    }
}

TEST_F(Endgame, PawnAgainstBareKing) {
    struct Case {
        const char* fen;
        int white, black;
    } cases[] = {
        // King one rank above the pawn: the opposition decides.
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", 402, 0},
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 0, 0},
        // Rook pawn: the king must shut the defender out of the corner.
        {"3k4/8/1K6/P7/8/8/8/8 w - - 0 1", 375 + 3 * (4 + 5), 0},
        {"2k5/8/1K6/P7/8/8/8/8 w - - 0 1", 0, 0},
        {"3k4/8/2K5/P7/8/8/8/8 w - - 0 1", 0, 0},
        // King ahead of its pawn, two ranks: a win whoever moves.
        {"8/8/3k4/8/3K4/8/3P4/8 w - - 0 1", 375 + 3 * (1 + 3), 0},
        // Two pawns: h5 is skipped (its square holds the black king but not the white
        // one); the black king is outside a2's square: the race decides, not this.
        {"6k1/8/8/7P/8/8/P7/4K3 w - - 0 1", 0, 0},
        // Black mirrored.
        {"8/8/8/8/4p3/4k3/8/4K3 w - - 0 1", 0, 402},
        {"8/8/8/8/4p3/4k3/8/4K3 b - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(pawn_ending_white(), c.white) << c.fen;
        EXPECT_EQ(pawn_ending_black(), c.black) << c.fen;
    }
}

TEST_F(Endgame, MatingMaterial) {
    struct Case {
        const char* fen;
        int t, result;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 300, 0},      // two knights cannot win
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 300, 0},       // a lone bishop neither
        {"4k3/8/8/8/8/8/4P3/1n2K3 w - - 0 1", -200, 25},  // only White can win
        {"4k3/8/8/8/8/8/4P3/1n2K3 w - - 0 1", 100, 125},
        {"4k3/4p3/8/8/8/8/8/1N2K3 w - - 0 1", 200, -25},  // only Black can win
        {"4k3/4p3/8/8/8/8/8/1N2K3 w - - 0 1", -100, -125},
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 77, 77},  // both can
        {"4k3/8/8/8/8/8/8/2BNK3 w - - 0 1", -5, 25},    // bishop and knight can
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(mating_material(c.t), c.result) << c.fen;
    }
}

}  // namespace
