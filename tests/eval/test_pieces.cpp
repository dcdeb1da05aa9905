#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "eval/piece_tables.h"
#include "eval/pieces.h"
#include "eval_fixture.h"
#include "movegen/see.h"

namespace {

class Pieces : public EvalTest {};

// The value of one man beyond its piece-square value, in the phase given.
TEST_F(Pieces, ValueBeyondThePieceSquareTable) {
    struct Case {
        const char* fen;
        const char* square;
        int phase;
        int bonus;
    } cases[] = {
        // Knight outposts: e5 defended by d4 with a black knight left: 10 + 10; by d4 and
        // f4 with the e-file free ahead: 40; defended once and nothing left that could
        // exchange it (no knight, no dark-squared bishop): 30.
        {"1n2k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", "e5", 1, 20},
        {"1n2k3/8/8/4N3/3P1P2/8/8/4K3 w - - 0 1", "e5", 1, 40},
        {"1n2k3/4p3/8/4N3/3P1P2/8/8/4K3 w - - 0 1", "e5", 1, 20},  // e7 ahead, a knight left
        {"2b1k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", "e5", 1, 30},      // light bishop cannot take it
        {"4kb2/8/8/4N3/3P4/8/8/4K3 w - - 0 1", "e5", 1, 20},       // dark bishop can
        {"4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", "e5", 1, 0},       // f7 can still drive it off
        // d6 in front of the d7 pawn, undefended: 12 + 9.
        {"7k/3p4/3N4/8/8/8/8/4K3 w - - 0 1", "d6", 1, 21},
        // Black mirrored: e4 defended by d5, White with a knight.
        {"4k3/8/8/3p4/4n3/8/8/1N2K3 b - - 0 1", "e4", 1, 20},
        // Bishop mobility: d4 on an empty board sees 13 squares.
        {"4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", "d4", 1, 39},
        // Rooks: doubled on an open file 24 each; half-open 4; behind a passer 32.
        {"4k3/8/8/8/8/8/R7/R3K3 w - - 0 1", "a1", 1, 24},
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", "a1", 1, 4},
        {"4k3/8/8/4P3/8/8/8/4R1K1 w - - 0 1", "e1", 1, 32},
        {"4k3/8/4p3/4P3/8/8/8/4R1K1 w - - 0 1", "e1", 1, 0},
        // Rank mobility from the middle game on: a1 sees b1..e1 (4 squares).
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", "a1", 2, 4 + 2 * 4},
        // The seventh rank with the king on the eighth: 24, +12 with a second rook on
        // it (and the pair also counts as doubled on their open files: 24 each).
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", "a7", 1, 16 + 24},
        {"4k3/RR6/8/8/8/8/8/4K3 w - - 0 1", "a7", 1, 24 + 36},
        {"4k3/RR6/8/8/8/8/8/4K3 w - - 0 1", "b7", 1, 24 + 36},
        {"8/R5p1/8/8/8/8/8/1k2K3 w - - 0 1", "a7", 1, 16 + 24},  // a pawn on the seventh
        {"8/R7/8/8/8/8/8/1k2K3 w - - 0 1", "a7", 1, 16},
        // Black rook on its seventh (rank 2) with the white king on rank 1.
        {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", "a2", 1, 16 + 24},
        // Queen: seventh-rank rule, mobility only from the endgame on.
        {"4k3/QR6/8/8/8/8/8/4K3 w - - 0 1", "a7", 2, 36},
        {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4", 2, 0},
        {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4", 3, 27},
    };
    for (const Case& c : cases) {
        load(c.fen);
        game_phase = c.phase;
        PawnEntry e = compute_pawn_entry();
        Square q = sq(c.square);
        int code = board[q];
        int colour = colour_of(code);
        int r = relative_square(q, colour);
        int v = 0;
        switch (type_of(code)) {
            case KNIGHT:
                v = knight_value(colour, q) - knight_pst[r];
                break;
            case BISHOP:
                v = bishop_value(colour, q) - bishop_pst[r];
                break;
            case ROOK:
                v = rook_value(colour, q, e) - rook_pst[r];
                break;
            case QUEEN:
                v = queen_value(colour, q) - queen_pst[r];
                break;
            default:
                FAIL() << c.fen;
        }
        EXPECT_EQ(v, c.bonus) << c.fen << " " << c.square;
    }
}

TEST_F(Pieces, PieceTermsSumBothColours) {
    // The position mirrored and colours exchanged scores the exact opposite.
    load("r1b1k2r/pp1n1ppp/2p1p3/q2n4/3P4/2NBPN2/PPQ2PPP/R3K2R w KQkq - 0 1");
    game_phase = 2;
    int white = piece_terms(compute_pawn_entry());
    load("r3k2r/ppq2ppp/2nbpn2/3p4/Q2N4/2P1P3/PP1N1PPP/R1B1K2R b KQkq - 0 1");
    EXPECT_EQ(piece_terms(compute_pawn_entry()), -white);
}

TEST_F(Pieces, TrappedPieces) {
    struct Case {
        const char* fen;
        int phase;
        int term;
    } cases[] = {
        // Bishop on a7 behind b6, which c7 defends: trapped. Undefended b6 hangs.
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", 2, -160},
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", 2, 0},
        {"4k3/8/8/8/8/6P1/5P1b/4K3 w - - 0 1", 2, 160},
        // Knight on a8 with a7: trapped while c7 is covered (the king on d8).
        {"N2k4/p7/8/8/8/8/8/4K3 w - - 0 1", 2, -120},
        {"N7/p7/8/8/8/8/8/K6k w - - 0 1", 2, 0},
        {"4k3/Np6/p7/8/8/8/8/4K3 w - - 0 1", 2, -120},
        {"4k3/Np6/8/8/8/8/8/4K3 w - - 0 1", 2, 0},
        {"4k3/8/8/8/8/5P1P/6Pn/6K1 w - - 0 1", 2, 120},
        // Rook shut in by its own king: only from the endgame on.
        {"4k3/8/8/8/8/8/8/5KR1 w - - 0 1", 3, -32},
        {"4k3/8/8/8/8/8/8/5KR1 w - - 0 1", 2, 0},
        {"1rk5/8/8/8/8/8/8/4K3 w - - 0 1", 3, 32},
        {"4k3/8/8/8/8/8/8/R1K5 w - - 0 1", 3, -32},
        {"4k3/8/8/8/8/8/8/2KR4 w - - 0 1", 3, 0},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(trapped_pieces(c.phase), c.term) << c.fen;
    }
}

TEST_F(Pieces, OpeningTerms) {
    struct Case {
        const char* fen;
        int term;
    } cases[] = {
        {START_FEN, 0},  // both queens at home
        {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", -32},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", 0},  // may still castle
        {"r3k2r/8/8/8/8/8/8/4K3 w - - 0 1", 32},
        {"4k3/8/8/8/8/R7/4K3/7R w - - 0 1", -32},  // files count, not squares
        {"4k3/8/8/8/8/3B4/3P4/4K3 w - - 0 1", -12},
        {"4k3/8/8/8/8/3BN3/3PP3/4K3 w - - 0 1", -12},  // once
        {"4k3/4p3/4q3/8/8/8/8/4K3 w - - 0 1", 12},
        {"4k3/8/8/8/8/3P4/3P4/4K3 w - - 0 1", 0},  // a pawn in front is no blocker
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 16},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(opening_terms(0), c.term) << c.fen;
    }
}

TEST_F(Pieces, IsHanging) {
    struct Case {
        const char* fen;
        const char* square;
        bool hanging;
    } cases[] = {
        {"4k3/8/2p5/3p4/4B3/8/8/4K3 w - - 0 1", "d5", false},  // defended pawn
        {"4k3/8/8/3p4/4B3/8/8/4K3 w - - 0 1", "d5", true},     // undefended pawn
        {"7k/8/8/8/8/2n5/4R3/4K3 w - - 0 1", "e2", true},      // defended rook, knight attacks
        {"7k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", false},       // not attacked
        {"4k3/8/8/8/8/3p4/4N3/4K3 w - - 0 1", "e2", true},     // knight to a pawn
        {"4k3/8/8/8/8/2b5/4N3/4K3 w - - 0 1", "e2", false},    // defended knight, bishop
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", "e1", false},       // kings never hang
        {"4k3/8/8/8/8/8/3r4/3QK3 w - - 0 1", "d1", true},      // queen to a rook
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(is_hanging(sq(c.square)), c.hanging) << c.fen;
    }
}

}  // namespace
