// Positions at the edges of the game rules played out move by move: long games past the
// game record's 200 entries, the position with the most legal moves, mass promotions and
// shuffling endgames full of repetitions. After every move the position must be
// consistent, the root list must be exactly the legal moves, and the result that
// play_move reports must be the one a plain count over the whole game gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/attacks.h"
#include "board/castling.h"
#include "support/support.h"

namespace {

int legal_count() {
    MoveSlot list[MAX_MOVES];
    return int(gen_legal(list, 0) - list);
}

// The result a game move must get, worked out from scratch: the legal moves, the check,
// the reversible-move count, every earlier key of the game and the men on the board.
int expected_result(const std::vector<u64>& keys_since_irreversible) {
    if (legal_count() == 0) {
        if (!in_check()) return RESULT_STALEMATE;
        return side == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
    }
    if (fifty[0] >= 100) return RESULT_FIFTY_MOVES;
    int earlier = 0;  // the same position, same side to move, since the last capture or pawn move
    const int n = int(keys_since_irreversible.size());
    for (int i = n - 3; i >= 0; i -= 2)
        if (keys_since_irreversible[i] == hash_key) ++earlier;
    if (earlier >= 2) return RESULT_REPETITION;
    if (dead_position()) return RESULT_NO_MATERIAL;
    return RESULT_NONE;
}

struct PlayOut {
    const char* name;
    const char* fen;
    int plies;           // how many moves to play at most
    bool promote_first;  // prefer promotions, then captures, then any move
    bool chess960 = false;
};

// Plays random game moves; a move that ends the game is checked and taken back, and
// another one is tried, so the game goes on as long as some move keeps it going.
// Returns the number of moves played and counts the game ends met on the way. Every
// position is played as it stands and on its colour mirror.
int play_out(const PlayOut& p, bool mirrored, std::mt19937& random, int* ends) {
    chess960 = p.chess960;
    set_up(p.fen);
    if (mirrored) mirror_position();
    std::vector<u64> keys = {hash_key};  // keys since the last irreversible move
    int played = 0;
    for (; played < p.plies; ++played) {
        SCOPED_TRACE(testing::Message() << p.name << " move " << played + 1);
        EXPECT_EQ(root_move_count, legal_count());
        std::vector<Move> order;
        for (int i = 0; i < root_move_count; ++i) order.push_back(root_moves[i].move);
        std::shuffle(order.begin(), order.end(), random);
        if (p.promote_first)
            std::stable_sort(order.begin(), order.end(), [](Move a, Move b) {
                return (move_promotion(a)  ? 2
                        : move_captured(a) ? 1
                                           : 0) > (move_promotion(b)  ? 2
                                                   : move_captured(b) ? 1
                                                                      : 0);
            });
        bool moved = false;
        for (Move m : order) {
            const bool irreversible = move_captured(m) || type_of(move_piece(m)) == PAWN ||
                                      move_kind(m) == KIND_CASTLE_KING ||
                                      move_kind(m) == KIND_CASTLE_QUEEN;
            std::vector<u64> after = irreversible ? std::vector<u64>{} : keys;
            const int result = play_move(m);
            after.push_back(hash_key);
            const char* what = "";
            EXPECT_TRUE(position_is_consistent(0, &what)) << what;
            EXPECT_EQ(result, expected_result(after)) << move_to_coord(m);
            ++ends[result];
            if (result == RESULT_NONE) {
                keys = after;
                moved = true;
                break;
            }
            EXPECT_EQ(take_back(), 1);
            EXPECT_TRUE(position_is_consistent(0, &what)) << what;
        }
        if (!moved || testing::Test::HasFailure()) break;
    }
    return played;
}

}  // namespace

TEST(PlayedOut, EdgePositionsKeepTheirRulesMoveAfterMove) {
    const PlayOut cases[] = {
        // past the 200 entries of the game record, from the start and from a middle game
        {"long game", START_FEN, 600, false},
        {"long middle game", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
         600, false},
        // 218 legal moves, the most a position is known to have
        {"most moves", "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 300, false},
        // every pawn of both sides promotes, captures and promotions first
        {"promotions", "8/PPPPPPPP/k7/8/8/K7/pppppppp/8 w - - 0 1", 300, true},
        {"promotions on captures", "rnbq1bnr/PPPPPPPP/8/2k5/5K2/8/pppppppp/RNBQ1BNR w - - 0 1", 300,
         true},
        // kings and a rook or a pawn shuffle: repetitions and the fifty-move rule come often
        {"rook ending", "8/8/4k3/8/8/4K3/8/R7 w - - 0 1", 300, false},
        {"blocked pawns", "8/8/3k4/3p4/3P4/3K4/8/8 w - - 0 1", 300, false},
        {"bishops of one colour", "8/2b5/8/3k4/8/3K4/4B3/8 w - - 0 1", 300, false},
        // Chess960: a start position, and kings beside their rooks in a middle game
        {"Chess960 start", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 600, false,
         true},
        {"Chess960 king beside its rooks", "rk3r2/p1pppppp/8/8/8/8/P1PPPPPP/RK3R2 w AFaf - 0 1",
         300, false, true},
    };
    std::mt19937 random(20261224);
    int ends[9] = {};
    for (int game = 0; game < 4; ++game) {
        for (const PlayOut& p : cases) {
            const int played = play_out(p, game % 2 == 1, random, ends);
            if (testing::Test::HasFailure()) return;
            // Each game got somewhere: the long ones past the record's drop at 200 entries.
            EXPECT_GT(played, 20) << p.name;
            if (p.plies == 600) {
                EXPECT_GT(played, 200) << p.name;
            }
        }
    }
    chess960 = false;
    // The games met every kind of end on the way (and took it back).
    for (int r : {RESULT_BLACK_MATED, RESULT_WHITE_MATED, RESULT_STALEMATE, RESULT_REPETITION,
                  RESULT_FIFTY_MOVES, RESULT_NO_MATERIAL})
        EXPECT_GT(ends[r], 0) << "result " << r;
}
