#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval_fixture.h"

namespace {

class PassedPawns : public EvalTest {
   protected:
    static int term(const char* fen) {
        load(fen);
        return passed_pawn_term(compute_pawn_entry());
    }
};

TEST_F(PassedPawns, TermOfWorkedPositions) {
    struct Case {
        const char* fen;
        int term;
    } cases[] = {
        // A lone passer is an outside passer on both wings: 120 with no white pieces.
        // e6 blocked by a knight: -40; the king beside the stop square: +60.
        {"4k3/4n3/4P3/8/8/8/8/4K3 w - - 0 1", 120 - 40},
        {"4k3/4n3/3KP3/8/8/8/8/8 w - - 0 1", 120 - 40 + 60},
        // Connected passers on the sixth against a rook: 72, doubled when the king is
        // outside a square.
        {"4k2r/8/3PP3/8/8/8/8/4K3 w - - 0 1", 120 + 72},
        {"7r/8/3PP3/8/8/8/8/k3K3 w - - 0 1", 120 + 144},
        // Black's pair counts on its fifth rank, White's not on its fifth.
        {"4k3/8/8/8/3pp3/8/8/R3K3 b - - 0 1", -120 - 72},
        {"4k3/8/8/3PP3/8/8/8/R3K3 w - - 0 1", 96},
        // Outside passer: left wing with no pieces 60, with three units 24; one each: 0.
        {"4k3/7p/8/8/P7/8/7P/4K3 w - - 0 1", 60},
        {"4k3/7p/8/8/P7/8/7P/RNB1K3 w - - 0 1", 24},
        {"4k3/7p/8/8/P7/8/8/4K3 w - - 0 1", 0},
        // The pawn race: a2 with the double step outruns the h8 king, 425 - 5 x 9.
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", 120 + 380},
        // Both queen within a ply; White's queen on a8 checks the king on d5 at once.
        {"8/8/P7/3k4/8/7p/8/K7 w - - 0 1", 425 - 5 * 4},
        // The same with the king off the lines but h1 covered from a8: still won.
        {"8/8/P7/8/3k4/7p/8/K7 w - - 0 1", 425 - 5 * 4},
        // The white king on c6 blocks the a8-h1 diagonal: no race term.
        {"8/8/P1K5/8/3k4/7p/8/8 w - - 0 1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(term(c.fen), c.term) << c.fen;
}

TEST_F(PassedPawns, RacePliesAndTheSquare) {
    struct Case {
        const char* fen;
        Square pawn;
        int plies;
    } cases[] = {
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", 8, 9},   // double step: five moves, White first
        {"7k/8/8/8/8/8/P7/K7 b - - 0 1", 8, 10},  // still outside, one ply more
        // f8 is on the border of a4's square: outside with White to move, inside with
        // Black to move.
        {"5k2/8/8/8/P7/8/8/K7 w - - 0 1", 24, 7},
        {"5k2/8/8/8/P7/8/8/K7 b - - 0 1", 24, 0},
        {"K7/8/8/8/8/p7/8/7k w - - 0 1", 16, 4},  // Black's pawn, White to move
        {"K7/8/8/8/8/p7/8/7k b - - 0 1", 16, 3},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(race_plies(c.pawn), c.plies) << c.fen;
    }
}

}  // namespace
