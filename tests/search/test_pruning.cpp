// Pruning, reductions and extensions: null move and its static threat test, futility
// margins, and the depth change of a move.
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "search/pruning.h"
#include "search_fixture.h"

namespace {

class PruningTest : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        tt_clear();
    }
    // A table entry as the probe of a node reports it.
    static TTHit entry(int bound, int score, int depth) { return {0, bound, 0, score, depth}; }
    // Depth of the table entry of the position after a null move, or -1.
    static int null_child_depth() {
        u64 saved = hash_key;
        hash_key ^= side_key;
        TTHit hit;
        int depth = tt_probe(2, &hit) ? hit.depth : -1;
        hash_key = saved;
        return depth;
    }
};

}  // namespace

TEST_F(PruningTest, FutilityMargins) {
    // A: two rooks each (material level). B: White has one rook. C: Black has one rook.
    // D: White has five pieces, Black three, White 600 ahead.
    const char* A = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - -";
    const char* B = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - -";
    const char* C = "r3k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - -";
    const char* D = "r1b1k2r/pppppppp/8/8/8/8/PPPPPPPP/RNB1KB1R w - -";
    const struct {
        const char* fen;
        int depth, alpha, ext, margin, new_depth;
    } cases[] = {
        {A, 12, 400, 0, 300, 12},  {A, 12, 299, 0, 0, 12},   // alpha must exceed mat + margin
        {B, 12, 1000, 0, 600, 12}, {B, 12, 1000, 8, 0, 12},  // one piece: 600 unless extended
        {A, 24, 700, 0, 600, 24},  {A, 24, 700, 16, 0, 24},
        {A, 13, 599, 0, 0, 13},    {A, 48, 5000, 0, 0, 48},
        {C, 12, 5000, 0, 0, 12},                               // too deep; opponent too weak
        {D, 30, 1500, 0, 600, 18}, {D, 36, 1600, 0, 600, 24},  // hopeless: a ply less
        {D, 30, 1499, 0, 0, 30},   {D, 30, 1500, 8, 0, 30},
        {A, 30, 5000, 0, 0, 30},  // fewer than four pieces: no reduction
    };
    for (const auto& c : cases) {
        load(c.fen);
        search_stack[1].ext_flags = c.ext;
        NodeContext node{.alpha = c.alpha, .ply = 1, .depth = c.depth};
        node.mat = w_material() - b_material();
        EXPECT_EQ(futility_margin(node), c.margin) << c.fen << " " << c.depth << " " << c.alpha;
        EXPECT_EQ(node.depth, c.new_depth) << c.fen << " " << c.depth << " " << c.alpha;
    }
    search_stack[1].ext_flags = 0;
}

TEST_F(PruningTest, DepthChangeOfAMove) {
    struct Case {
        const char* fen;
        Move move;
        Move previous;
        int ply, count, replies, full_ext, mate_threat, ext_here, alpha_moved;
        int delta, ext;
    };
    const char* quiet = "r3k2r/1ppppppp/p7/8/8/2N5/PPPPPPPP/R3K2R w - -";
    Move nb5 = make_move_word(sq("c3"), sq("b5"), 0, W_KNIGHT);  // attacked, undefended
    Move nd5 = make_move_word(sq("c3"), sq("d5"), 0, W_KNIGHT);
    Move na4 = make_move_word(sq("c3"), sq("a4"), 0, W_KNIGHT);  // safe
    Move pxp = make_move_word(sq("d5"), sq("e6"), B_PAWN, W_PAWN);
    Move took = make_move_word(sq("d6"), sq("e5"), W_KNIGHT, B_BISHOP);
    Move nxb = make_move_word(sq("f3"), sq("e5"), B_BISHOP, W_KNIGHT);
    const char* recapture = "4k3/8/8/4b3/8/5N2/8/4K3 w - -";
    const Case cases[] = {
        // checks: by the number of replies, a ply deeper within the full-extension plies
        {quiet, na4, 0, 3, 1, 1, 1, 0, 0, 0, 12, 0},
        {quiet, na4, pxp, 3, 1, 1, 1, 0, 0, 0, 13, 0},
        {quiet, na4, 0, 3, 1, 2, 1, 0, 0, 0, 1, 0},
        {quiet, na4, 0, 3, 1, 4, 1, 0, 0, 0, 0, 0},
        {quiet, na4, 0, 3, 1, 9, 1, 0, 0, 0, -1, 0},
        {quiet, na4, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {quiet, na4, pxp, 1, 1, 1, 0, 0, 0, 0, 1, 0},
        {quiet, na4, 0, 1, 1, 2, 0, 0, 0, 0, -6, 0},
        {quiet, na4, 0, 1, 1, 5, 0, 0, 0, 0, -6, 0},
        // recaptures of equal value, not by pawns, not twice in a row
        {recapture, nxb, took, 3, 1, 0, 1, 0, 0, 0, 0, RECAPTURE_EXT},
        {recapture, nxb, took, 1, 1, 0, 0, 0, 0, 0, -6, RECAPTURE_EXT},
        {recapture, nxb, took, 3, 1, 0, 1, 0, RECAPTURE_EXT, 0, -12, 0},
        {"4k3/8/4p3/3P4/8/8/8/4K3 w - -", pxp, make_move_word(sq("f7"), sq("e6"), W_PAWN, B_PAWN),
         3, 1, 0, 1, 0, 0, 0, -12, 0},
        // a pending mate threat while the mover is not far behind
        {quiet, na4, 0, 3, 1, 0, 1, 1, 0, 0, -4, 0},
        {quiet, na4, 0, 1, 1, 0, 0, 1, 0, 0, -8, 0},
        // a pawn reaching the seventh rank
        {"4k3/8/4P3/8/8/8/8/4K3 w - -", make_move_word(sq("e6"), sq("e7"), 0, W_PAWN), 0, 3, 1, 0,
         1, 0, 0, 0, -4, PAWN7_EXT},
        // late moves of a node whose alpha has not moved
        {quiet, na4, 0, 3, 16, 0, 1, 0, 0, 0, -24, 0},
        {quiet, na4, 0, 3, 16, 3, 1, 0, 0, 0, -24, 0},  // checks too
        {quiet, na4, 0, 3, 16, 0, 1, 0, 0, 1, -12, 0},  // alpha raised
        {quiet, na4, 0, 3, 16, 0, 1, 0, 8, 0, -12, 0},  // an extension led here
        {quiet, na4, 0, 1, 16, 0, 0, 0, 0, 0, -12, 0},  // too close to the root
        {quiet, na4, 0, 3, 15, 0, 1, 0, 0, 0, -12, 0},
        // quiet moves onto attacked squares, from the third move on
        {quiet, nb5, 0, 3, 3, 0, 1, 0, 0, 0, -20, 0},
        {quiet, nb5, 0, 3, 2, 0, 1, 0, 0, 0, -12, 0},
        // attacked and defended: a knight is reduced only when a pawn attacks it
        {"r3k2r/pp1ppppp/2p5/8/4P3/2N5/PPPP1PPP/R3K2R w - -", nd5, 0, 3, 3, 0, 1, 0, 0, 0, -20, 0},
        {"r3k2r/pppppppp/5n2/8/4P3/2N5/PPPP1PPP/R3K2R w - -", nd5, 0, 3, 3, 0, 1, 0, 0, 0, -12, 0},
    };
    for (const Case& c : cases) {
        load(c.fen);
        search_stack[c.ply - 1].current = c.previous;
        search_stack[c.ply].ext_flags = c.ext_here;
        search_stack[c.ply - 2 >= 0 ? c.ply - 2 : 0].ext_flags = 0;
        make_move(c.move, 0);
        NodeContext node{.ply = c.ply, .depth = 36, .mate_threat = c.mate_threat};
        node.orig_alpha = -50;
        node.alpha = c.alpha_moved ? 0 : node.orig_alpha;
        node.full_ext = c.full_ext;
        node.count = c.count;
        int ext = -1;
        int delta = depth_change(node, c.move, c.replies, &ext);
        unmake_move(c.move, 0);
        EXPECT_EQ(delta, c.delta) << c.fen << " count " << c.count << " replies " << c.replies
                                  << " ply " << c.ply;
        EXPECT_EQ(ext, c.ext) << c.fen;
    }
    for (int p = 0; p < 4; ++p) search_stack[p].ext_flags = 0;
}

TEST_F(PruningTest, NullMove) {
    // White a queen up; Black has three pieces, so a null child keeps its depth.
    const char* queen_up = "rn2k2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -";
    // Four white pieces; the queen on e3 is attacked by the pawn on d4, on e2 it is safe.
    const char* queen_attacked = "1k6/8/8/8/3p4/4Q3/8/RB2K2R w - -";
    const char* queen_safe = "1k6/8/8/8/3p4/8/4Q3/RB2K2R w - -";
    // If White passes, Rd1 mates.
    const char* back_rank = "3r3k/8/8/NNN5/8/8/5PPP/6K1 w - -";
    const TTHit no_entry{0, -1, 0, 0, 0};
    const struct {
        const char* what;
        const char* fen;
        int beta, depth, null_ok, mate_threat;
        TTHit entry;  // the node's table entry (bound -1: none)
        int verdict;
        bool searched;    // nodes were searched (not just the static threat test)
        int child_depth;  // depth of the null child's table entry, -1 for none
        int mate_threat_after;
    } cases[] = {
        // the reduction: three plies above nad (72), two plies at or below it
        {"depth 73", queen_up, 100, 73, 1, 0, no_entry, PRUNE_CUT, true, 73 - 36 - 12, 0},
        {"depth 72", queen_up, 100, 72, 1, 0, no_entry, PRUNE_CUT, true, 72 - 24 - 12, 0},
        {"depth 48", queen_up, 100, 48, 1, 0, no_entry, PRUNE_CUT, true, 48 - 24 - 12, 0},
        // skipped without a search
        {"not allowed", queen_up, 100, 48, 0, 0, no_entry, PRUNE_NONE, false, -1, 0},
        {"mate threat pending", queen_up, 100, 48, 1, 1, no_entry, PRUNE_NONE, false, -1, 1},
        {"evaluation below beta", queen_up, 5000, 48, 1, 0, no_entry, PRUNE_NONE, false, -1, 0},
        {"pawns only", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", -5000, 48, 1, 0, no_entry,
         PRUNE_NONE, false, -1, 0},
        // an entry that says a search as deep as the null move's fails low stops it
        {"upper bound", queen_up, 100, 48, 1, 0, entry(BOUND_UPPER, 50, 24), PRUNE_NONE, false, -1,
         0},
        {"exact score", queen_up, 100, 48, 1, 0, entry(BOUND_EXACT, 50, 24), PRUNE_NONE, false, -1,
         0},
        {"shallower entry", queen_up, 100, 48, 1, 0, entry(BOUND_UPPER, 50, 23), PRUNE_CUT, true,
         12, 0},
        {"lower bound", queen_up, 100, 48, 1, 0, entry(BOUND_LOWER, 50, 24), PRUNE_CUT, true, 12,
         0},
        {"entry at beta", queen_up, 100, 48, 1, 0, entry(BOUND_UPPER, 100, 24), PRUNE_CUT, true, 12,
         0},
        // near the leaves the static threat test decides: no search, the evaluation returned
        {"threat", queen_attacked, 1500, 12, 1, 0, no_entry, PRUNE_NONE, false, -1, 0},
        {"no threat", queen_safe, 1500, 12, 1, 0, no_entry, PRUNE_CUT, false, -1, 0},
        // with three pieces the null move is searched even at one ply
        {"three pieces", "1k6/8/8/8/3p4/8/4Q3/R3K2R w - -", 100, 12, 1, 0, no_entry, PRUNE_CUT,
         true, -1, 0},
        // a null move that is mated sets the threat for the rest of the node
        {"mated", back_rank, 0, 48, 1, 0, no_entry, PRUNE_NONE, true, 12, 1},
    };
    for (const auto& c : cases) {
        load(c.fen);
        tt_clear();
        enter_ply1();
        NodeContext node{.beta = c.beta, .ply = 1, .depth = c.depth, .null_ok = c.null_ok};
        node.mate_threat = c.mate_threat;
        int score = 0;
        const TTHit* hit_found = c.entry.bound >= 0 ? &c.entry : nullptr;
        EXPECT_EQ(try_null_move(node, hit_found, &score), c.verdict) << c.what;
        EXPECT_EQ(nodes > 0, c.searched) << c.what;
        EXPECT_EQ(null_child_depth(), c.child_depth) << c.what;
        EXPECT_EQ(node.mate_threat, c.mate_threat_after) << c.what;
        // A cut is stored as a null-move bound; the static test returns the evaluation.
        TTHit hit;
        bool stored = tt_probe(1, &hit);
        EXPECT_EQ(stored, c.verdict == PRUNE_CUT) << c.what;
        if (c.verdict != PRUNE_CUT || !stored) continue;
        EXPECT_GE(score, c.beta) << c.what;
        EXPECT_EQ(hit.bound, BOUND_NULL) << c.what;
        EXPECT_EQ(hit.score, score) << c.what;
        if (!c.searched) {
            EXPECT_EQ(score, evaluate(c.beta - 1, INFINITE_SCORE, 1)) << c.what;
        }
    }
}

TEST_F(PruningTest, LateMoveReductionIsUndoneWhenTheMoveSucceeds) {
    // The pawn fork d4-d5 is White's 23rd quiet move; no earlier move reaches alpha.
    load("r3r1k1/pp4pp/2n1n3/8/3P4/8/PP4PP/RNB2RK1 w - -");
    enter_ply1();
    for (int p = 1; p <= 2; ++p) {
        ep_square[p] = ep_square[0];
        castle_rights[p] = castle_rights[0];
        fifty[p] = fifty[0];
        search_stack[p].key = hash_key;
        search_stack[p].ext_flags = 0;
        search_stack[p].end = 0;
    }
    search_stack[1].current = 0;
    search_stack[2].in_check = 0;
    Move fork = legal_move("d4d5", 2);
    int mover_balance = w_material() - b_material();
    int alpha = 100 + mover_balance - 1;  // the highest alpha that still allows the reduction
    int score = search(alpha, alpha + 1, 2, 36, 1);
    EXPECT_GT(score, alpha);
    TTHit hit;
    ASSERT_TRUE(tt_probe(2, &hit));
    EXPECT_EQ(hit.move, fork);
    // The fork was searched again at the full depth of a ply less.
    make_move(fork, 2);
    ASSERT_TRUE(tt_probe(3, &hit));
    EXPECT_EQ(hit.depth, 24);
    unmake_move(fork, 2);
}
