/*
 * Checks the attack lookups in two ways: against a slow walk over the board on random occupancies,
 * and against squares worked out by hand. The lookups read the global position, so both tests
 * build the engine tables first, then set the men through occupy(), and clear the board at the
 * end.
 */
#include <bit>
#include <random>

#include "support/support.h"

namespace {

// Sliding attacks by walking the board, for comparison with the rotated tables.
u64 walk(Square s, int df, int dr, u64 occupied) {
    u64 set = 0;
    for (int f = file_of(s) + df, r = rank_of(s) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += df, r += dr) {
        set |= bit_mask[square_at(f, r)];
        // Tested after the square is added, so the first man met belongs to the set, whatever its
        // colour.
        if (occupied & bit_mask[square_at(f, r)]) break;
    }
    return set;
}

// Places men on the given squares through the position primitives, so the rotated
// occupancies are exactly those of the set.
void occupy(u64 set) {
    clear_position();
    // set & (set - 1) drops the lowest member, so each pass places one man; an empty set leaves
    // the board empty.
    for (; set; set &= set - 1) place_piece(W_KNIGHT, std::countr_zero(set));
}

}  // namespace

TEST(AttackTables, RotatedLookupsAgreeWithWalkingTheBoard) {
    init_engine_tables();
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        // Anding two random words leaves about a quarter of the squares occupied, some 16 men.
        u64 occupied = rng() & rng();
        occupy(occupied);
        for (Square s = 0; s < 64; ++s) {
            ASSERT_EQ(rank_attacks_from(s), walk(s, 1, 0, occupied) | walk(s, -1, 0, occupied));
            ASSERT_EQ(file_attacks_from(s), walk(s, 0, 1, occupied) | walk(s, 0, -1, occupied));
            ASSERT_EQ(a8h1_attacks_from(s), walk(s, 1, -1, occupied) | walk(s, -1, 1, occupied));
            ASSERT_EQ(a1h8_attacks_from(s), walk(s, 1, 1, occupied) | walk(s, -1, -1, occupied));
            ASSERT_EQ(rank_count_from(s), std::popcount(rank_attacks_from(s)));
            ASSERT_EQ(a1h8_count_from(s), std::popcount(a1h8_attacks_from(s)));
        }
    }
    clear_position();
}

TEST(AttackTables, WorkedExamples) {
    init_engine_tables();
    occupy(0);
    EXPECT_EQ(rank_attacks_from(sq("e4")), rank_mask[3] & ~bit_mask[sq("e4")]);
    occupy(squares({"b4", "g4"}));
    EXPECT_EQ(rank_attacks_from(sq("e4")), squares({"b4", "c4", "d4", "f4", "g4"}));
    // a1 lies alone on its a8-h1 diagonal: only the long diagonal is seen
    occupy(squares({"b1", "a2", "c3"}));
    EXPECT_EQ(bishop_attacks_from(sq("a1")), squares({"b2", "c3"}));
    occupy(0);
    EXPECT_EQ(file_attacks_from(sq("e1")), ray_n[sq("e1")]);
    EXPECT_EQ(file_attacks_from(sq("e8")), ray_s[sq("e8")]);

    EXPECT_EQ(direction[sq("e1")][sq("g4")], 0);
    // Squares on no common line give all ones, which tells them from neighbours such as e1 and f2,
    // whose set is empty.
    EXPECT_EQ(between[sq("e1")][sq("g4")], ~0ULL);
    // The index step from e1 towards h4: a rank up (8) and a file right (1); towards a5 it is 8 -
    // 1 = 7.
    EXPECT_EQ(direction[sq("e1")][sq("h4")], 9);
    EXPECT_EQ(between[sq("e1")][sq("h4")], squares({"f2", "g3"}));
    EXPECT_EQ(direction[sq("e1")][sq("a5")], 7);
    EXPECT_EQ(between[sq("e1")][sq("a5")], squares({"d2", "c3", "b4"}));
    EXPECT_EQ(between[sq("e1")][sq("f2")], 0u);
    EXPECT_EQ(between[sq("e1")][sq("e1")], ~0ULL);
    EXPECT_EQ(w_pawn_attacks[sq("d8")], 0u);
    // The squares ahead on the pawn's own file and its neighbours; on the a-file there is just one
    // neighbour.
    EXPECT_EQ(w_passed_mask[sq("a6")], squares({"a7", "a8", "b7", "b8"}));
    EXPECT_EQ(b_passed_mask[sq("e3")], squares({"d2", "d1", "e2", "e1", "f2", "f1"}));
    EXPECT_EQ(std::popcount(knight_attacks[sq("a1")]), 2);
    EXPECT_EQ(std::popcount(king_attacks[sq("e4")]), 8);
    clear_position();
}
