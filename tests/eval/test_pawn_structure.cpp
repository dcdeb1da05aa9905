#include <cstring>
#include <optional>

#include "eval/pawn_structure.h"
#include "eval_fixture.h"

namespace {

class PawnStructure : public EvalTest {};

// Hand-worked entries: every value below follows from the pawn rules step by step. Where
// only the file marks and flags are the point, the score is not given.
TEST_F(PawnStructure, EntriesOfSmallStructures) {
    struct Case {
        const char* fen;
        std::optional<int> score;
        u8 passer_files, candidate_files, outside_flags;
    } cases[] = {
        // Lone e2 pawn: pst -16, passed +8, isolated -12 and open -4; no black pawns +64.
        // Its file is both the lowest and the highest file with pawns: both wings.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 40, 0x10, 0, 5},
        // Doubled e-pawns: the rear one gets -7 and no passed bonus.
        // 12 + 4 - 7 - (24 + 10) + 20 passed + 64.
        {"4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", 59, 0x10, 0, 5},
        // Passers side by side on d5/e5: each 13 + 3 (neighbour) + 24 (protected) + 30;
        // +64 for no black pawns, +24 for one adjacent pair.
        {"4k3/8/8/3PP3/8/8/8/4K3 w - - 0 1", 228, 0x18, 0, 5},
        {"4k3/8/8/8/3pp3/8/8/4K3 b - - 0 1", -228, 0x18, 0, 10},
        // e6 blocked by e7, defended by d5, whose way is barred only by the blocker:
        // breakthrough +16 (22 + 16). d5 is backward (13 - 14) and not mobile.
        // Black's isolated e7: -16 - 12, not open (e6 ahead).
        {"4k3/4p3/4P3/3P4/8/8/8/4K3 w - - 0 1", 65, 0, 0, 0},
        // c4 faces d6 on c5 but b4 can support it: candidate. b4 is passed, and the
        // lowest file with pawns: White's outside passer on the left.
        {"4k3/8/3p4/8/1PP5/8/8/4K3 w - - 0 1", {}, 0x02, 0x04, 1},
        // Passers on both rims, one of each colour.
        {"4k3/7p/8/8/P7/8/8/4K3 w - - 0 1", {}, 0x81, 0, 9},
        // a4 passed, the h-pawns block each other.
        {"4k3/7p/8/8/P7/8/7P/4K3 w - - 0 1", {}, 0x01, 0, 1},
        // A passer on the file of an enemy passer (after captures) marks the file once.
        {"4k3/8/4P3/8/8/4p3/8/4K3 w - - 0 1", {}, 0x10, 0, 5},
    };
    for (const Case& c : cases) {
        load(c.fen);
        PawnEntry e = compute_pawn_entry();
        if (c.score) {
            EXPECT_EQ(e.score, *c.score) << c.fen;
        }
        EXPECT_EQ(e.passer_files, c.passer_files) << c.fen;
        EXPECT_EQ(e.candidate_files, c.candidate_files) << c.fen;
        EXPECT_EQ(e.outside_flags, c.outside_flags) << c.fen;
        EXPECT_EQ(e.key, pawn_key);
    }
}

TEST_F(PawnStructure, AdjacentPassersAndMobilityThreshold) {
    // White passers on d, e and g: one adjacent pair, 24.
    load("4k3/8/8/8/3PP1P1/8/8/4K3 w - - 0 1");
    PawnEntry fresh{};
    int parts = pawn_structure(WHITE, fresh) - pawn_structure(BLACK, fresh) + 64;
    EXPECT_EQ(compute_pawn_entry().score, parts + 24);

    // Isolated, blocked white pawns: with 8 pawns on the board the mobility table is
    // off; a ninth (far-away) black pawn switches it on and the blocked side pays 24.
    load("4k3/6pp/8/p1p1p3/P1P1P3/8/8/4K3 w - - 0 1");
    int eight = pawn_structure(WHITE, fresh);
    load("4k3/5ppp/8/p1p1p3/P1P1P3/8/8/4K3 w - - 0 1");
    PawnEntry other{};
    EXPECT_EQ(pawn_structure(WHITE, other), eight - 24);
}

TEST_F(PawnStructure, NoPawnsMeansZero) {
    load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    PawnEntry e = compute_pawn_entry();
    PawnEntry zero{};
    EXPECT_EQ(std::memcmp(&e, &zero, sizeof e), 0);
    EXPECT_EQ(pawn_structure(WHITE, e), 0);
}

TEST_F(PawnStructure, Shelter) {
    struct Case {
        const char* fen;
        int colour;
        bool king_side;
        int value;
    } cases[] = {
        {"4k3/8/8/8/8/6P1/5P1P/4K3 w - - 0 1", WHITE, true, 12},     // 4 + (2 + 2) + 4
        {"4k3/5ppp/8/8/8/6P1/5P1P/4K3 w - - 0 1", WHITE, true, 15},  // enemy pawns ahead
        {"4k3/8/8/8/8/6P1/5P2/4K3 w - - 0 1", WHITE, true, 3},       // (4 + 2) halved: no h-pawn
        {"4k3/8/8/8/8/7P/6P1/4K3 w - - 0 1", WHITE, true, (4 + 4) / 2},  // h3 with g2: 4, no f-pawn
        {"4k3/8/8/8/8/7P/5PP1/4K3 w - - 0 1", WHITE, true, 4 + 4 + 4},
        {"4k3/8/8/8/8/5P1P/6P1/4K3 w - - 0 1", WHITE, true, 1 + 4 + 4},
        {"4k3/8/8/8/8/5PP1/7P/4K3 w - - 0 1", WHITE, true, 1 + 1 + 2 + 4},  // f3 beside g3
        {"4k3/8/8/8/8/1P6/P1P5/4K3 w - - 0 1", WHITE, false, 12},
        {"4k3/p1p5/1p6/8/8/8/8/4K3 w - - 0 1", BLACK, false, 12},
        {"4k3/5p1p/6p1/8/8/8/8/4K3 w - - 0 1", BLACK, true, 12},
        {"4k3/5p1p/6p1/8/8/8/8/4K3 w - - 0 1", WHITE, true, 0},
    };
    for (const Case& c : cases) {
        load(c.fen);
        EXPECT_EQ(shelter_value(c.colour, c.king_side), c.value) << c.fen;
    }
    load("4k3/p1p2p1p/1p4p1/8/8/6P1/5P1P/4K3 w - - 0 1");
    PawnEntry e = compute_pawn_entry();
    EXPECT_EQ(e.w_shelter, 15 | 0 << 4);  // enemy pawns ahead on f, g and h
    EXPECT_EQ(e.b_shelter, 15 | 12 << 4);
}

TEST_F(PawnStructure, RamsCostTheEngineWithAFullPawnSet) {
    // Six white pawns, three of them rammed: 24 when the engine plays White.
    load("4k3/8/8/ppp5/PPP5/8/5PPP/4K3 w - - 0 1");
    EXPECT_EQ(blocked_pawn_pairs(), 3);
    computer_side = BLACK;
    int as_black = compute_pawn_entry().score;  // Black has only three pawns
    computer_side = WHITE;
    EXPECT_EQ(compute_pawn_entry().score, as_black - 24);
    // A black pawn behind a white one is no ram.
    load("4k3/8/8/8/P7/p7/8/4K3 w - - 0 1");
    EXPECT_EQ(blocked_pawn_pairs(), 0);
}

TEST_F(PawnStructure, TableComputesOnceAndReuses) {
    load("4k3/8/8/8/3PP1P1/8/8/4K3 w - - 0 1");
    PawnEntry& slot = pawn_table[pawn_key & (PAWN_TABLE_SIZE - 1)];
    PawnEntry first = probe_pawn_table();
    EXPECT_EQ(slot.key, pawn_key);
    EXPECT_EQ(slot.score, first.score);
    slot.score = 1234;  // a hit must not recompute
    EXPECT_EQ(probe_pawn_table().score, 1234);
    slot.key ^= 1;  // another configuration in the slot: recomputed and overwritten
    EXPECT_EQ(probe_pawn_table().score, first.score);
    EXPECT_EQ(slot.key, pawn_key);
    // A new position from the set-up starts with an empty table.
    load("4k3/8/8/8/3PP1P1/8/8/4K3 w - - 0 1");
    EXPECT_EQ(slot.key, 0u);
    EXPECT_EQ(slot.score, 0);

    // The cleared table's zero slot serves the pawnless configuration as it is.
    tt_clear();
    load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(pawn_key, 0u);
    PawnEntry e = probe_pawn_table();
    EXPECT_EQ(e.score, 0);
    EXPECT_EQ(e.passer_files | e.outside_flags | e.w_shelter | e.b_shelter, 0);
}

}  // namespace
