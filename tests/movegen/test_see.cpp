// Exchange values of single moves: least valuable recapturer first, x-rays behind the
// men that have captured, promotions counted as queens, the king never recapturing
// into an attack.
#include <gtest/gtest.h>

#include "../search/search_fixture.h"
#include "movegen/see.h"

namespace {

struct SeeCase {
    const char* fen;
    const char* move;
    int value;
};

}  // namespace

TEST_F(SearchTest, SeeValuesOfExchanges) {
    const SeeCase cases[] = {
        // pawn takes an undefended knight
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - -", "e4d5", 300},
        // queen takes a pawn defended by a pawn
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - -", "d1d5", -800},
        // rook takes a defended rook; the second rook behind joins through the first
        {"3r3k/3r4/8/8/8/8/3R4/3R3K w - -", "d2d7", 500},
        // the same seen from the defender: a bishop behind a queen on the diagonal
        {"7k/8/8/3p4/4Q3/5B2/8/K7 w - -", "e4d5", 100},
        // a queen promotion onto a free square, and onto a square a rook guards
        {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", 800},
        {"r7/4P3/8/8/8/8/k7/7K w - -", "e7e8q", -100},
        // an under-promotion counts as a queen promotion
        {"r7/4P3/8/8/8/8/k7/7K w - -", "e7e8n", -100},
        {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8n", 800},
        // a knight defended only by its king, the rook behind the capturing pawn:
        // the king's recapture would lose it, so the pawn wins the knight
        {"8/8/2k5/3n4/4P3/8/8/3RK3 w - -", "e4d5", 300},
        // a quiet move onto a square an enemy pawn attacks
        {"4k3/8/8/8/4p3/8/8/4K1N1 w - -", "g1f3", -300},
        // a quiet move onto a free square wins and loses nothing
        {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0},
        // the king may take an undefended man but not a defended one
        {"4k3/8/8/8/8/8/3p4/4K3 w - -", "e1d2", 100},
    };
    for (const SeeCase& c : cases) {
        load(c.fen);
        Move m = legal_move(c.move);
        ASSERT_NE(m, 0u) << c.fen << " " << c.move;
        EXPECT_EQ(see(m), c.value) << c.fen << " " << c.move;
    }
    // A king capture into a defended square (not a legal move, but the threat test
    // after a null move passes such captures) costs the king.
    load("4k3/8/8/8/8/2b5/3p4/4K3 w - -");
    EXPECT_EQ(see(make_move_word(4, 11, B_PAWN, W_KING)), -4900);
}
