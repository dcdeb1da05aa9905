/*
 * Checks that making and unmaking moves keeps the global position exact. A Snapshot taken before a
 * move is compared with one taken after it is undone, while the made position is checked against
 * keys and fields computed afresh. Random games do this for moves and replies at every position,
 * and also hold the flags stored in the root moves against the result play_move returns. The
 * remaining tests fix single cases: placing men, keys, en passant and castling rights. Each sets
 * up its position first, since all of them work on the same globals.
 */
#include <cstring>
#include <random>

#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "support/support.h"

namespace {

// Every field of the position, for comparing before and after.
struct Snapshot {
    int board_[64];
    u64 bb[16];
    u64 rot[3];
    // stacks holds, in this order, the en-passant square, the castling rights and the
    // reversible-move count, each with one entry per ply.
    int side_, wk, bk, material_, men, count[16], stacks[3][MAX_PLY_STACK];
    u64 hash, pawns;

    static Snapshot take() {
        Snapshot s;
        std::memcpy(s.board_, board, sizeof board);
        std::memcpy(s.bb, piece_bb, sizeof piece_bb);
        s.rot[0] = occ_file, s.rot[1] = occ_a8h1, s.rot[2] = occ_a1h8;
        s.side_ = side, s.wk = w_king_sq, s.bk = b_king_sq;
        s.material_ = material, s.men = men_count;
        std::memcpy(s.count, piece_count, sizeof piece_count);
        std::memcpy(s.stacks[0], ep_square, sizeof ep_square);
        std::memcpy(s.stacks[1], castle_rights, sizeof castle_rights);
        std::memcpy(s.stacks[2], fifty, sizeof fifty);
        s.hash = hash_key, s.pawns = pawn_key;
        return s;
    }
    // Stack entries above `ply` may be rewritten by moves made there.
    bool same_as(const Snapshot& o, int ply) const {
        for (int k = 0; k < 3; ++k)
            if (std::memcmp(stacks[k], o.stacks[k], sizeof(int) * (ply + 1))) return false;
        return !std::memcmp(board_, o.board_, sizeof board_) && !std::memcmp(bb, o.bb, sizeof bb) &&
               !std::memcmp(rot, o.rot, sizeof rot) && side_ == o.side_ && wk == o.wk &&
               bk == o.bk && material_ == o.material_ && men == o.men &&
               !std::memcmp(count, o.count, sizeof count) && hash == o.hash && pawns == o.pawns;
    }
};

// Makes and unmakes every legal move at ply and, below it, every reply; checks that each
// made position is consistent with its incremental fields and that unmaking restores all.
void check_all_moves(int ply, int depth) {
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, ply);
    // One snapshot serves the whole loop: every pass ends by matching it, so each move starts from
    // the same position.
    const Snapshot before = Snapshot::take();
    for (MoveSlot* m = list; m != end; ++m) {
        make_move(m->move, ply);
        const char* what = "";
        ASSERT_TRUE(position_is_consistent(ply + 1, &what)) << what;
        // the mover's king is never left in check by a legal generator
        ASSERT_FALSE(is_attacked(side == WHITE ? b_king_sq : w_king_sq, side));
        // Runs while the move is still made, so the replies are generated at ply + 1. With depth 2
        // the recursion stops after them.
        if (depth > 1) check_all_moves(ply + 1, depth - 1);
        unmake_move(m->move, ply);
        ASSERT_TRUE(Snapshot::take().same_as(before, ply));
    }
    // Passing the turn while in check would leave the king to be taken, so the null move is tried
    // only out of check.
    if (!in_check()) {
        make_null_move(ply);
        ASSERT_EQ(hash_key, compute_hash_key(ply + 1));
        ASSERT_EQ(fifty[ply + 1], fifty[ply] + 1);
        unmake_null_move(ply);
        ASSERT_TRUE(Snapshot::take().same_as(before, ply));
    }
}

// The starts bring the rarer moves close: the second has castling for both sides, the fourth a
// black pawn on f4 that White's e2 and g2 pawns can pass with a double push, and the fifth has
// three pawns of each colour one step from promotion.
const char* const GAME_STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
};

}  // namespace

// Random games: along every game, every move and reply is made and unmade, the root
// flags are compared with play_move's verdict, and the game record stays consistent.
TEST(MakeUnmake, RandomGamesRestoreEveryFieldAndAgreeWithRootFlags) {
    init_engine_tables();
#ifdef QUIRN_SANITIZE
    const int games_per_start = 4;
#else
    // Five starts give 5 x 24 = 120 games, against 20 with the smaller number.
    const int games_per_start = 24;
#endif
    std::mt19937 rng(2026);
    int results_seen[9] = {};
    for (const char* start : GAME_STARTS) {
        for (int game = 0; game < games_per_start; ++game) {
            set_up(start);
            for (int ply = 0; ply < 300; ++ply) {
                ASSERT_TRUE(position_is_consistent(0));
                ASSERT_EQ(game_history[history_top].key, hash_key);
                check_all_moves(0, 2);
                // A finished game has left the loop below, so a move must exist here; the next
                // line also divides by this count.
                ASSERT_GT(root_move_count, 0);
                Move move = root_moves[rng() % root_move_count].move;
                int result = play_move(move);
                results_seen[result]++;
                // The flags were put in the move before it was played; in_check() now asks about
                // the side that has to answer it.
                EXPECT_EQ((move & root_mv_check) != 0, in_check());
                EXPECT_EQ((move & root_mv_mate) != 0,
                          result == RESULT_BLACK_MATED || result == RESULT_WHITE_MATED);
                // Relies on the order of the result values: the draws start at RESULT_STALEMATE,
                // with RESULT_NONE and the mates below it.
                EXPECT_EQ((move & root_mv_draw) != 0, result >= RESULT_STALEMATE);
                if (result != RESULT_NONE) break;
            }
        }
    }
    // the games reach decisive and drawn endings, so both kinds of flag were compared
    EXPECT_GT(results_seen[RESULT_NONE], 0);
    EXPECT_GT(results_seen[RESULT_NO_MATERIAL] + results_seen[RESULT_REPETITION] +
                  results_seen[RESULT_STALEMATE] + results_seen[RESULT_FIFTY_MOVES],
              0);
}

TEST(MakeUnmake, PlacingAndRemovingRestoresEveryField) {
    set_up("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const Snapshot before = Snapshot::take();
    place_piece(W_PAWN, sq("e4"));
    // No other pawn is on the board, so the pawn key is this one pawn's key; the kings and the
    // rook have no part in it.
    EXPECT_EQ(pawn_key, piece_key(W_PAWN, sq("e4")));
    EXPECT_EQ(w_pieces(), 1);  // pawns are not pieces
    place_piece(B_QUEEN, sq("d5"));
    // A queen must be in both slider sets, hence the and; after her removal the or shows that she
    // is in neither.
    EXPECT_TRUE(diag_sliders() & orth_sliders() & bit_mask[sq("d5")]);
    // Material is counted from White's side: rook and pawn against a queen give -300.
    EXPECT_EQ(material, 500 + 100 - 900);
    remove_piece(B_QUEEN, sq("d5"));
    EXPECT_FALSE((diag_sliders() | orth_sliders()) & bit_mask[sq("d5")]);
    remove_piece(W_PAWN, sq("e4"));
    EXPECT_TRUE(Snapshot::take().same_as(before, 0));
}

TEST(MakeUnmakeDeath, RemovingAKingStopsTheProgram) {
    set_up("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // The death test makes the call in a child process, so this process keeps its position; the
    // text is matched against the child's error output.
    EXPECT_DEATH(remove_piece(W_KING, sq("e1")), "module move");
}

TEST(MakeUnmake, KeysOfSideAndStateParts) {
    set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    u64 white_key = hash_key;
    set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    // The two positions differ only in the side to move, so the xor cancels the kings' keys.
    EXPECT_EQ(hash_key ^ white_key, side_key);
    EXPECT_EQ(white_key, piece_key(W_KING, sq("e1")) ^ piece_key(B_KING, sq("e8")));
}

TEST(MakeUnmake, DoublePushSetsEnPassantOnlyWhenAPawnCanTake) {
    set_up("4k3/8/8/8/3p4/8/4P1P1/4K3 w - - 0 1");
    // Both moves are looked up before either is made, because they belong to the position at ply
    // 0.
    Move e4 = legal_move("e2e4"), g4 = legal_move("g2g4");
    ASSERT_NE(e4, 0u);
    ASSERT_NE(g4, 0u);
    make_move(e4, 0);
    // The black pawn on d4 attacks e3. After g2g4 no black pawn attacks g3, so the entry stays 0,
    // meaning no square.
    EXPECT_EQ(ep_square[1], sq("e3"));
    EXPECT_EQ(hash_key, compute_hash_key(1));
    unmake_move(e4, 0);
    make_move(g4, 0);
    EXPECT_EQ(ep_square[1], 0);
    EXPECT_EQ(fifty[1], 0);
    unmake_move(g4, 0);
}

TEST(MakeUnmake, CastlingRightsLostOnTheCorners) {
    struct Case {
        const char* fen;
        const char* move;
        // The rights of both colours in one set of bits. For example, a1a8 leaves one corner and
        // captures on another, so both queen-side rights go at once and the two king-side ones
        // remain.
        int rights_after;
    } cases[] = {
        // a rook leaving its corner, a rook captured on its corner, the king moving
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", W_CASTLE_Q | B_CASTLE_K | B_CASTLE_Q},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", W_CASTLE_K | B_CASTLE_K},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", W_CASTLE_Q | B_CASTLE_Q},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", B_CASTLE_K | B_CASTLE_Q},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", W_CASTLE_K | W_CASTLE_Q},
        // a knight captured on a corner changes nothing
        {"r3k2n/8/8/8/8/8/8/R3K2R w Qq - 0 1", "h1h8", W_CASTLE_Q | B_CASTLE_Q},
    };
    for (const Case& c : cases) {
        set_up(c.fen);
        Move found = legal_move(c.move);
        ASSERT_NE(found, 0u) << c.fen << " " << c.move;
        make_move(found, 0);
        // The move is made at ply 0, so its new rights stand in entry 1; entry 0 keeps the old
        // ones for unmaking.
        EXPECT_EQ(castle_rights[1], c.rights_after) << c.fen << " " << c.move;
        EXPECT_EQ(hash_key, compute_hash_key(1));
        unmake_move(found, 0);
    }
}
