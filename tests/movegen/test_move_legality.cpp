// The legality test of a single move, which guards the search against moves read from
// table entries of other positions: it must agree with the legal move list everywhere.
#include <set>
#include <string>
#include <vector>

#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "support/support.h"

namespace {

// Every move generated anywhere in the tree below the position at ply, depth plies deep.
void collect(int ply, int depth, std::set<Move>& pool) {
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, ply);
    for (MoveSlot* p = list; p < end; ++p) {
        pool.insert(p->move);
        if (depth > 1) {
            make_move(p->move, ply);
            collect(ply + 1, depth - 1, pool);
            unmake_move(p->move, ply);
        }
    }
}

// At every node of the tree, each move of the pool is legal exactly when the node's
// legal list holds it. Returns the first disagreement as text, or "".
std::string disagreement(int ply, int depth, const std::vector<Move>& pool, std::string path) {
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, ply);
    std::set<Move> legal;
    for (MoveSlot* p = list; p < end; ++p) legal.insert(p->move);
    for (Move m : pool) {
        if (is_legal_move(m, ply) != (legal.count(m) == 1))
            return path + ": " + move_to_coord(m) + (legal.count(m) ? " refused" : " accepted");
    }
    if (depth > 1) {
        for (MoveSlot* p = list; p < end; ++p) {
            make_move(p->move, ply);
            std::string found =
                disagreement(ply + 1, depth - 1, pool, path + " " + move_to_coord(p->move));
            unmake_move(p->move, ply);
            if (!found.empty()) return found;
        }
    }
    return "";
}

}  // namespace

TEST(MoveLegality, AgreesWithTheLegalListAcrossTrees) {
    // Castling into and through attacks, en passant with pins, promotions with and
    // without capture, checks and double checks, pinned men of every kind.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",
    };
    for (const char* fen : fens) {
        set_up(fen);
        std::set<Move> pool;
        collect(0, 3, pool);
        const std::vector<Move> moves(pool.begin(), pool.end());
        EXPECT_EQ(disagreement(0, 3, moves, fen), "");
    }
}

TEST(MoveLegality, RootFlagsAreIgnored) {
    set_up("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    const Move rook_check = root_move("a1a8");
    ASSERT_NE(rook_check & root_mv_check, 0u);
    EXPECT_TRUE(is_legal_move(rook_check, 0));
    EXPECT_TRUE(is_legal_move(root_move("e1c1"), 0));
    EXPECT_FALSE(is_legal_move(make_move_word(sq("e1"), sq("g1"), 0, W_KING, KIND_CASTLE_KING), 0));
}
