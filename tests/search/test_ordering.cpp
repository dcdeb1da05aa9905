// Move ordering: the staged picker, the history bonus with its ageing, and the killers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "movegen/gen.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search_fixture.h"

namespace {

class OrderingTest : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        clear_history();
        clear_killers();
    }
    void TearDown() override {
        clear_history();
        clear_killers();
        SearchTest::TearDown();
    }
    // Ply 1 of a search whose root list is empty, over the game position.
    static PlyState& ply1() {
        search_stack[0].end = 0;
        ep_square[1] = ep_square[0];
        castle_rights[1] = castle_rights[0];
        fifty[1] = fifty[0];
        PlyState& st = search_stack[1];
        st.in_check = in_check();
        st.stage = STAGE_START;
        return st;
    }
    static std::vector<Move> pick_all() {
        std::vector<Move> out;
        while (Move m = pick_move(1)) out.push_back(m);
        return out;
    }
    static std::vector<Move> legal_moves() {
        std::vector<Move> out;
        for (int i = 0; i < root_move_count; ++i) out.push_back(root_moves[i].move & ~ROOT_FLAGS);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Black: Kh8, Rd8, Qc6, pawns g7 h6. White: Kg1, Rd1, Qh3, pawns b5 g2.
// Captures: bxc6 (wins 800 by the piece values), Rxd8 (an even trade by value,
// 500 by exchange), Qxh6 (loses the queen to g7xh6).
constexpr const char* CAPTURES_FEN = "3r3k/6p1/2q4p/1P6/8/7Q/6P1/3R2K1 w - -";

}  // namespace

TEST_F(OrderingTest, HashMoveCapturesKillersThenHistory) {
    load(CAPTURES_FEN);
    Move hash = legal_move("h3h4"), pxq = legal_move("b5c6"), rxr = legal_move("d1d8"),
         qxp = legal_move("h3h6"), k1 = legal_move("d1d2"), k2 = legal_move("g2g3"),
         h40 = legal_move("d1e1"), h30 = legal_move("g1h1"), h10 = legal_move("g2g4");
    PlyState& st = ply1();
    st.hash_move = hash;
    st.killer1 = k1;
    st.killer2 = k2;
    history_white[qxp & 4095] = 50;
    history_white[h40 & 4095] = 40;
    history_white[h30 & 4095] = 30;
    history_white[h10 & 4095] = 10;
    history_max = 50;
    std::vector<Move> got = pick_all();
    ASSERT_GE(got.size(), 9u);
    const Move expected[] = {hash, pxq, rxr, k1, k2, qxp, h40, h30, h10};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    // Every legal move comes exactly once.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, legal_moves());
}

TEST_F(OrderingTest, HashMoveIsCheckedAndNotRepeated) {
    load(CAPTURES_FEN);
    Move rxr = legal_move("d1d8");
    // A capture as hash move comes first and not again among the captures.
    PlyState& st = ply1();
    st.hash_move = rxr;
    std::vector<Move> got = pick_all();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], rxr);
    EXPECT_EQ(got[1], legal_move("b5c6"));
    EXPECT_EQ(std::count(got.begin(), got.end(), rxr), 1);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, legal_moves());
    // A hash move that is not legal here (the entry of another position with the same
    // key) is dropped: its origin holds another man, its destination not what it
    // claims to capture, its path is blocked, or its man cannot move so.
    const Move foreign[] = {
        make_move_word(sq("a1"), sq("a8"), 0, W_ROOK),
        make_move_word(sq("d1"), sq("d5"), B_QUEEN, W_ROOK),
        make_move_word(sq("h3"), sq("h7"), 0, W_QUEEN),
        make_move_word(sq("b5"), sq("b7"), 0, W_PAWN, KIND_DOUBLE_PUSH),
    };
    for (Move m : foreign) {
        PlyState& again = ply1();
        again.hash_move = m;
        EXPECT_EQ(pick_move(1), legal_move("b5c6")) << move_to_coord(m);
        EXPECT_EQ(again.hash_move, 0u) << move_to_coord(m);
    }
}

TEST_F(OrderingTest, EvasionsInCheck) {
    // The rook on e1 checks: the replies are generated as Kf2, Rxe1, Nf1.
    load("4k3/8/8/8/8/8/3N2PP/3Rr1K1 w - -");
    Move kf2 = legal_move("g1f2"), rxe1 = legal_move("d1e1"), nf1 = legal_move("d2f1");
    const struct {
        Move hash, killer1, killer2;
        Move order[3];
    } cases[] = {
        {0, 0, 0, {rxe1, kf2, nf1}},      // captures first
        {0, kf2, nf1, {nf1, rxe1, kf2}},  // the killer met last in front
        {nf1, kf2, 0, {nf1, rxe1, kf2}},  // the hash move before all
        {kf2, 0, 0, {kf2, rxe1, nf1}},
    };
    for (const auto& c : cases) {
        PlyState& st = ply1();
        ASSERT_TRUE(st.in_check);
        MoveSlot* end = gen_evasions(move_buffer, 1);
        ASSERT_EQ(end - move_buffer, 3);
        st.end = 3;
        st.hash_move = c.hash;
        st.killer1 = c.killer1;
        st.killer2 = c.killer2;
        std::vector<Move> got = pick_all();
        ASSERT_EQ(got.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], c.order[i]) << i;
    }
}

TEST_F(OrderingTest, HistoryBonusKillersAndAgeing) {
    load(CAPTURES_FEN);
    Move quiet = legal_move("d1e1"), other = legal_move("g1h1"), capture = legal_move("b5c6");
    const struct { int depth, bonus; } bonuses[] = {{36, 9}, {12, 1}, {6, 0}, {24, 4}};
    for (const auto& b : bonuses) {
        clear_history();
        update_history(quiet, 3, b.depth);
        EXPECT_EQ(history_white[quiet & 4095], u32(b.bonus)) << b.depth;
        EXPECT_EQ(history_max, u32(b.bonus)) << b.depth;
    }
    // The mover's colour selects the table; captures leave no trace.
    clear_history();
    clear_killers();
    update_history(capture, 3, 48);
    EXPECT_EQ(history_white[capture & 4095], 0u);
    EXPECT_EQ(search_stack[3].killer1, 0u);
    // Killers: the newest first, a repeated move does not push the other one out.
    update_history(quiet, 3, 12);
    update_history(other, 3, 12);
    update_history(other, 3, 12);
    EXPECT_EQ(search_stack[3].killer1, other);
    EXPECT_EQ(search_stack[3].killer2, quiet);
    // Ageing divides by 256 and forgets the killers.
    history_white[quiet & 4095] = 1000;
    history_black[5] = 256;
    history_max = 1000;
    age_search_tables();
    EXPECT_EQ(history_white[quiet & 4095], 3u);
    EXPECT_EQ(history_black[5], 1u);
    EXPECT_EQ(history_max, 3u);
    EXPECT_EQ(search_stack[3].killer1, 0u);
    EXPECT_EQ(search_stack[3].killer2, 0u);
}

TEST_F(OrderingTest, SortIsStableAndStopsAfterItsPasses) {
    MoveSlot list[6] = {{1, 5}, {2, 9}, {3, 5}, {4, 7}, {5, 9}, {6, 1}};
    sort_by_score(list, 6, 2);
    const Move two_passes[6] = {2, 5, 1, 4, 3, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].move, two_passes[i]) << i;
    sort_by_score(list, 6, 6);
    const Move sorted[6] = {2, 5, 4, 1, 3, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].move, sorted[i]) << i;
    move_to_front(list, 3);
    const Move moved[6] = {1, 2, 5, 4, 3, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].move, moved[i]) << i;
}
