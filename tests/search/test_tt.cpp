// The transposition table: sizing, mate scores relative to the node, the two-entry
// buckets with their replacement rule, ageing.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace {

// Two keys of the same bucket, and a third of another one.
constexpr u64 KEY_A = 0x1234567800000010ULL;
constexpr u64 KEY_B = 0x8765432100000010ULL;
constexpr u64 KEY_C = 0x5555555500000010ULL;

TTEntry& slot(u64 key, int i) { return tt_entries[(key & tt_mask) + i]; }

class TTTest : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        tt_clear();
    }
    void TearDown() override {
        tt_clear();
        SearchTest::TearDown();
    }
    static void store(u64 key, int depth, int score, Move move, int ply = 0) {
        hash_key = key;
        tt_store(ply, depth, BOUND_LOWER, 0, score, move);
    }
    static bool probe(u64 key, TTHit* hit, int ply = 0) {
        hash_key = key;
        return tt_probe(ply, hit);
    }
};

}  // namespace

TEST_F(TTTest, SizeIsTheLargestPowerOfTwoNotAboveTheSetting) {
    const struct {
        int setting, megabytes;
        u64 entries;
    } cases[] = {{16, 16, 1048576}, {24, 16, 1048576}, {2, 2, 131072}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        hash = c.setting;
        ASSERT_EQ(tt_alloc(), 0);
        EXPECT_EQ(hash, c.megabytes) << c.setting;
        EXPECT_EQ(tt_count, c.entries) << c.setting;
        if (c.entries) {
            EXPECT_EQ(tt_mask, c.entries - 2) << c.setting;
        }
    }
    // Without a table every probe misses and stores are dropped.
    TTHit hit;
    store(KEY_A, 12, 50, 0);
    EXPECT_FALSE(probe(KEY_A, &hit));
    hash = 16;
    ASSERT_EQ(tt_alloc(), 0);
    ASSERT_EQ(tt_count, 1048576u);
}

TEST_F(TTTest, FieldsSurviveTheRoundTrip) {
    Move m = make_move_word(12, 28, 0, W_PAWN, KIND_DOUBLE_PUSH) | root_mv_check;
    hash_key = KEY_A;
    tt_store(3, 40, BOUND_UPPER, 1, -123, m);
    TTHit hit;
    ASSERT_TRUE(probe(KEY_A, &hit, 3));
    EXPECT_EQ(hit.move, m & ~ROOT_FLAGS);  // the flag bits are not stored
    EXPECT_EQ(hit.bound, BOUND_UPPER);
    EXPECT_EQ(hit.mate_threat, 1);
    EXPECT_EQ(hit.score, -123);
    EXPECT_EQ(hit.depth, 40);
    EXPECT_FALSE(probe(KEY_C, &hit));
    // Negative depths are stored as 0, depths beyond the field as its maximum.
    store(KEY_A, -7, 0, 0);
    ASSERT_TRUE(probe(KEY_A, &hit));
    EXPECT_EQ(hit.depth, 0);
    store(KEY_A, 5000, 0, 0);
    ASSERT_TRUE(probe(KEY_A, &hit));
    EXPECT_EQ(hit.depth, 4095);
    EXPECT_EQ(hit.move, m & ~ROOT_FLAGS);
}

TEST_F(TTTest, MateScoresAreStoredRelativeToTheNode) {
    TTHit hit;
    store(KEY_A, 12, 30995, 0, 4);
    EXPECT_EQ(int((slot(KEY_A, 0).data >> 3) & 0x1ffff) - 65536, 30999);
    ASSERT_TRUE(probe(KEY_A, &hit, 6));
    EXPECT_EQ(hit.score, 30993);
    store(KEY_A, 12, -30995, 0, 4);
    ASSERT_TRUE(probe(KEY_A, &hit, 2));
    EXPECT_EQ(hit.score, -30997);
    store(KEY_A, 12, 30000, 0, 4);  // not a mate score
    ASSERT_TRUE(probe(KEY_A, &hit, 6));
    EXPECT_EQ(hit.score, 30000);
}

TEST_F(TTTest, BucketReplacement) {
    TTHit hit;
    Move ma = make_move_word(1, 18, 0, W_KNIGHT), mb = make_move_word(6, 21, 0, W_KNIGHT);
    // A fresh, deeper entry 0 stays; the shallower store goes to entry 1.
    store(KEY_A, 48, 10, ma);
    store(KEY_B, 24, 20, mb);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_A);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 1)), KEY_B);
    // A store of at least entry 0's depth pushes entry 0 down and replaces entry 1.
    store(KEY_C, 48, 30, 0);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_C);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 1)), KEY_A);
    EXPECT_FALSE(probe(KEY_B, &hit));
    // A store without a move keeps the move known for the position: from entry 0 ...
    store(KEY_C, 60, 31, mb);
    store(KEY_C, 12, 32, 0);
    ASSERT_TRUE(probe(KEY_C, &hit));
    EXPECT_EQ(hit.move, mb);
    EXPECT_EQ(hit.score, 32);
    // ... and from entry 1 when entry 0 is pushed down by it.
    tt_clear();
    store(KEY_A, 24, 1, ma);
    store(KEY_B, 48, 2, 0);  // pushes A into entry 1
    store(KEY_A, 60, 3, 0);  // A again, deeper: keeps A's move from entry 1
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_A);
    ASSERT_TRUE(probe(KEY_A, &hit));
    EXPECT_EQ(hit.move, ma);
    // Entry 1 is replaced without keeping its move.
    tt_clear();
    store(KEY_A, 60, 1, ma);
    store(KEY_B, 12, 2, mb);
    store(KEY_C, 12, 3, 0);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 1)), KEY_C);
    ASSERT_TRUE(probe(KEY_C, &hit));
    EXPECT_EQ(hit.move, 0u);
}

TEST_F(TTTest, AgeingLetsShallowerStoresReplaceUnusedEntries) {
    TTHit hit;
    store(KEY_A, 48, 10, 0);
    EXPECT_FALSE(tt_entry_is_stale(slot(KEY_A, 0)));
    tt_age();
    EXPECT_TRUE(tt_entry_is_stale(slot(KEY_A, 0)));
    store(KEY_B, 12, 20, 0);  // stale entry 0 is pushed down by a shallower store
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_B);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 1)), KEY_A);
    // A probe hit refreshes the entry and so protects it.
    tt_clear();
    store(KEY_A, 48, 10, 0);
    tt_age();
    ASSERT_TRUE(probe(KEY_A, &hit));
    EXPECT_FALSE(tt_entry_is_stale(slot(KEY_A, 0)));
    store(KEY_B, 12, 20, 0);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_A);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 1)), KEY_B);
    // An entry stays stale through the following searches that leave it alone (as many
    // as the generations allow), and the empty entries of an aged table are stale too.
    tt_clear();
    store(KEY_A, 48, 10, 0);
    EXPECT_FALSE(tt_entry_is_stale(slot(KEY_A, 1)));  // empty, the table just cleared
    for (int search = 1; search < 15; ++search) {
        tt_age();
        EXPECT_TRUE(tt_entry_is_stale(slot(KEY_A, 0))) << search;
        EXPECT_TRUE(tt_entry_is_stale(slot(KEY_A, 1))) << search;
        EXPECT_EQ(tt_hashfull(), 0) << search;
    }
    store(KEY_C, 12, 30, 0);
    EXPECT_EQ(tt_entry_key(slot(KEY_A, 0)), KEY_C);
}

TEST_F(TTTest, TornAndForeignEntriesAreRejected) {
    // Two threads write the same slot at once: the slot may end up with the key word
    // of one write and the data word of the other. Such an entry matches neither key.
    TTHit hit;
    store(KEY_A, 48, 10, make_move_word(1, 18, 0, W_KNIGHT));
    const TTEntry a = slot(KEY_A, 0);
    tt_clear();
    store(KEY_B, 24, -20, make_move_word(6, 21, 0, W_KNIGHT));
    const TTEntry b = slot(KEY_A, 0);
    for (const TTEntry torn : {TTEntry{a.key, b.data}, TTEntry{b.key, a.data}}) {
        slot(KEY_A, 0) = torn;
        EXPECT_FALSE(probe(KEY_A, &hit));
        EXPECT_FALSE(probe(KEY_B, &hit));
    }
    // A whole entry is found again, of an earlier generation or not, and renewed.
    slot(KEY_A, 0) = a;
    tt_age();
    ASSERT_TRUE(probe(KEY_A, &hit));
    EXPECT_EQ(hit.score, 10);
    EXPECT_EQ(slot(KEY_A, 0).data, (a.data & ~TT_GENERATION) | tt_generation);
}
