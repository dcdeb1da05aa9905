#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "board/legal.h"
#include "board/move.h"
#include "movegen/gen.h"
#include "shell/benchmark/perft.h"
#include "support/support.h"

namespace {

struct PerftCase {
    const char* what;
    const char* fen;
    int depth;
    u64 leaves;
};

// Counts checked against a second, independent move generator.
const PerftCase PERFT_CASES[] = {
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"castling, pins, en passant everywhere",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"rook endgame with rank pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions with capture", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     4, 422333},
    {"the same, colours exchanged",
     "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"promotion onto the back rank", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4,
     2103487},
    {"middle game", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
    {"under-promotions both sides", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
    {"en passant would expose the king along the rank", "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", 4,
     5850},
    {"en passant takes the checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 4, 2369},
    {"en passant of a pinned-by-rank pair, queen behind", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 4,
     20471},
    {"en passant with the capturer beside the king", "8/8/8/8/kPp4R/8/8/3K4 b - b3 0 1", 4, 8579},
    {"en passant answering a check", "6k1/8/8/2Pp4/1K6/8/8/8 w - d6 0 1", 4, 2202},
    {"castling both ways", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 314346},
    {"castling both ways, black first", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 4, 314346},
    {"castling with an attacked b-square", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 4, 142850},
    {"castling through an attacked d-square", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 4, 109547},
    {"castling through an attacked f-square", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", 4, 99418},
    {"castling out of reach of a rook on a1", "4k3/8/8/8/1b6/8/8/r3K2R w K - 0 1", 4, 21257},
    {"double check", "4k3/8/5N2/8/8/8/8/K3R3 b - - 0 1", 5, 24446},
    {"pins along rank, file and both diagonals", "4k3/4r3/8/b7/4N2q/5PR1/3N4/r2BK3 w - - 0 1", 4,
     102992},
    {"pawns pinned on a file and on a diagonal", "4k3/4r3/8/8/8/2b5/3PP3/4K3 w - - 0 1", 4, 24411},
    {"queens pinning queens", "K7/8/8/3Q4/4q3/8/8/7k w - - 0 1", 4, 8349},
    {"promotion next to a rook and a knight", "r1n1k3/1P6/8/8/8/8/6p1/4K2R w K - 0 1", 3, 8983},
    {"stalemate counts nothing", "k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 3, 0},
    // Only a set-up reaches more than two checkers; the king must not step along any of
    // their lines (found by fuzzing the set-up: the third line was not looked at).
    {"three checkers, two escapes", "8/8/8/R3k3/8/8/1B6/4R2K b - - 0 1", 3, 269},
    {"three checkers, no escape", "QQQQQQQQ/rnbqk3/8/8/8/4K3/8/8 b - - 0 1", 1, 0},
};

}  // namespace

TEST(Perft, CountsOfTheReferencePositions) {
    init_engine_tables();
    for (const PerftCase& c : PERFT_CASES) {
#ifdef QUIRN_SANITIZE
        if (c.leaves > 1000000) continue;  // the sanitizer build runs the smaller trees only
#endif
        ASSERT_EQ(set_counting_position(c.fen), 1) << c.fen;
        EXPECT_EQ(perft(c.depth), c.leaves) << c.what << ": " << c.fen;
    }
}

// Every mirrored case has the counts of the case: the generators know no colour.
TEST(Perft, MirroredPositionsCountAlike) {
    init_engine_tables();
    for (const PerftCase& c : PERFT_CASES) {
#ifdef QUIRN_SANITIZE
        if (c.leaves > 1000000) continue;
#endif
        ASSERT_EQ(set_counting_position(c.fen), 1) << c.fen;
        mirror_position();
        EXPECT_EQ(perft(c.depth), c.leaves) << c.what << ", mirrored: " << c.fen;
    }
}

namespace {

// A plain generator of pseudo-legal moves, written apart from the engine's: the side to
// move's men stepped and slid square by square over the board array. Castling is offered
// only where the king does not start on, pass or reach an attacked square, the one rule
// that making the move and looking at the king afterwards cannot see.
std::vector<Move> pseudo_legal_moves(int ply) {
    std::vector<Move> moves;
    const int us = side, them = side ^ BLACK;
    auto at = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    auto add = [&](Square from, Square to, int kind = KIND_NORMAL, int promotion = 0) {
        const int captured = kind == KIND_EN_PASSANT ? them + PAWN : board[to];
        moves.push_back(make_move_word(from, to, captured, board[from], kind, promotion));
    };
    const int knight[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                              {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    const int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (Square from = 0; from < 64; ++from) {
        const int man = board[from];
        if (man == ESQ || colour_of(man) != us) continue;
        const int f = file_of(from), r = rank_of(from), type = type_of(man);
        if (type == PAWN) {
            const int up = us == WHITE ? 1 : -1, last = us == WHITE ? 7 : 0;
            auto pawn_move = [&](Square to) {
                if (rank_of(to) != last) return add(from, to);
                for (int promotion : {QUEEN, KNIGHT, BISHOP, ROOK})
                    add(from, to, KIND_PROMOTION, promotion);
            };
            if (board[square_at(f, r + up)] == ESQ) {
                pawn_move(square_at(f, r + up));
                const bool home = r == (us == WHITE ? 1 : 6);
                if (home && board[square_at(f, r + 2 * up)] == ESQ)
                    add(from, square_at(f, r + 2 * up), KIND_DOUBLE_PUSH);
            }
            for (int df : {-1, 1}) {
                if (!at(f + df, r + up)) continue;
                const Square to = square_at(f + df, r + up);
                if (board[to] != ESQ && colour_of(board[to]) == them) pawn_move(to);
                if (to == ep_square[ply] && ep_square[ply] != 0) add(from, to, KIND_EN_PASSANT);
            }
            continue;
        }
        auto steps = [&](const int(*d)[2], int n, bool slide) {
            for (int i = 0; i < n; ++i)
                for (int k = 1; at(f + k * d[i][0], r + k * d[i][1]); ++k) {
                    const Square to = square_at(f + k * d[i][0], r + k * d[i][1]);
                    if (board[to] != ESQ && colour_of(board[to]) == us) break;
                    add(from, to);
                    if (board[to] != ESQ || !slide) break;
                }
        };
        if (type == KNIGHT) steps(knight, 8, false);
        if (type == KING) steps(lines, 8, false);
        if (type == ROOK || type == QUEEN) steps(lines, 4, true);
        if (type == BISHOP || type == QUEEN) steps(lines + 4, 4, true);
    }
    // Castling: the right, empty squares between king and rook, no attacked square on the
    // king's way.
    const int home = us == WHITE ? 0 : 56;
    const int king_right = us == WHITE ? W_CASTLE_K : B_CASTLE_K;
    const int queen_right = us == WHITE ? W_CASTLE_Q : B_CASTLE_Q;
    auto free_and_safe = [&](std::initializer_list<int> empty, std::initializer_list<int> safe) {
        for (int s : empty)
            if (board[home + s] != ESQ) return false;
        for (int s : safe)
            if (is_attacked(home + s, them)) return false;
        return true;
    };
    if ((castle_rights[ply] & king_right) && free_and_safe({5, 6}, {4, 5, 6}))
        add(home + 4, home + 6, KIND_CASTLE_KING);
    if ((castle_rights[ply] & queen_right) && free_and_safe({1, 2, 3}, {4, 3, 2}))
        add(home + 4, home + 2, KIND_CASTLE_QUEEN);
    return moves;
}

// The pseudo-legal moves that do not leave the mover's king attacked.
std::set<Move> legal_by_making(int ply) {
    std::set<Move> legal;
    for (Move m : pseudo_legal_moves(ply)) {
        make_move(m, ply);
        if (!is_attacked(side == WHITE ? b_king_sq : w_king_sq, side)) legal.insert(m);
        unmake_move(m, ply);
    }
    return legal;
}

// The generators' moves at ply, each once, against the plain generator; the captures and
// quiet moves of a position out of check are the same moves split in two.
void expect_generators_agree(int ply, const char* fen) {
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, ply);
    std::set<Move> generated;
    for (MoveSlot* m = list; m != end; ++m) {
        EXPECT_TRUE(generated.insert(m->move).second) << "twice in " << fen;
        EXPECT_EQ(m->move & (ROOT_FLAGS | 1u << 15 | 1u << 27 | 1u << 31), 0u) << fen;
    }
    EXPECT_EQ(generated, legal_by_making(ply)) << fen << " at ply " << ply;
    if (in_check()) return;
    MoveSlot split[2 * MAX_MOVES];
    MoveSlot* quiet = gen_captures(split, ply);
    end = gen_quiets(quiet, ply);
    std::set<Move> parts;
    for (MoveSlot* m = split; m != end; ++m) parts.insert(m->move);
    EXPECT_EQ(int(parts.size()), int(end - split)) << "a capture among the quiet moves: " << fen;
    EXPECT_EQ(parts, generated) << fen;
}

}  // namespace

// The generators emit every legal move once, and exactly the pseudo-legal moves that do
// not leave the own king attacked: checked in every case and after each of its moves.
TEST(Perft, StagedListsHoldEachMoveOnceAndNoIllegalOne) {
    init_engine_tables();
    for (const PerftCase& c : PERFT_CASES) {
        ASSERT_EQ(set_counting_position(c.fen), 1) << c.fen;
        expect_generators_agree(0, c.fen);
        MoveSlot list[MAX_MOVES];
        MoveSlot* end = gen_legal(list, 0);
        for (MoveSlot* m = list; m != end; ++m) {
            make_move(m->move, 0);
            expect_generators_agree(1, c.fen);
            unmake_move(m->move, 0);
        }
    }
}

TEST(Perft, GenerationOrderOfPromotions) {
    // g7-g8 before g7xh8 in both stages; queens first, then knight, bishop, rook
    set_up("4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1");
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_captures(list, 0);
    ASSERT_EQ(end - list, 2);
    EXPECT_EQ(move_to(list[0].move), sq("g8"));
    EXPECT_EQ(move_to(list[1].move), sq("h8"));
    EXPECT_EQ(move_promotion(list[0].move), QUEEN);
    end = gen_quiets(list, 0);
    std::string order;
    for (MoveSlot* m = list; m != end; ++m)
        if (move_kind(m->move) == KIND_PROMOTION)
            order +=
                std::to_string(move_to(m->move) == sq("h8")) + "N.BRQ"[move_promotion(m->move) - 3];
    EXPECT_EQ(order, "0N0B0R1N1B1R");
}

TEST(Perft, EvasionsOfADoubleCheckAreKingMovesOnly) {
    set_up("4k3/8/5N2/8/8/8/8/K3R3 b - - 0 1");
    ASSERT_TRUE(in_check());
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_evasions(list, 0);
    ASSERT_GT(end - list, 0);
    for (MoveSlot* m = list; m != end; ++m) EXPECT_EQ(move_piece(m->move), B_KING);
    // the king may not step back along the checking rook's file
    for (MoveSlot* m = list; m != end; ++m) EXPECT_NE(move_to(m->move), sq("e7"));
}
