// The x-ray look-up and the rules built on it (pins, the king-safety attack pattern)
// against definitions that walk the board square by square, on positions of random games.
#include <bit>
#include <cstring>
#include <random>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "eval/king_safety.h"
#include "movegen/gen.h"
#include "support/support.h"

namespace {

constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Whether the man `code` moves any distance along steps of (df, dr).
bool slides_along(int code, int df, int dr) {
    const int t = type_of(code);
    return (df == 0 || dr == 0) ? (t == ROOK || t == QUEEN) : (t == BISHOP || t == QUEEN);
}

// The first man from s (not s itself) stepping by (df, dr) on the board b; -1 if none.
Square first_man(const int* b, Square s, int df, int dr) {
    for (int f = file_of(s) + df, r = rank_of(s) + dr; on_board(f, r); f += df, r += dr)
        if (b[square_at(f, r)] != ESQ) return square_at(f, r);
    return -1;
}

// The men of `colour` on b that attack sq, found by looking around it.
u64 walked_attackers(const int* b, int colour, Square sq) {
    u64 set = 0;
    const int f = file_of(sq), r = rank_of(sq);
    auto add_if = [&](int df, int dr, int type) {
        if (on_board(f + df, r + dr) && b[square_at(f + df, r + dr)] == colour + type)
            set |= bit_mask[square_at(f + df, r + dr)];
    };
    const int pawn_dr = colour == WHITE ? -1 : 1;  // a pawn attacks from behind sq
    add_if(-1, pawn_dr, PAWN);
    add_if(1, pawn_dr, PAWN);
    constexpr int JUMPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : JUMPS) add_if(j[0], j[1], KNIGHT);
    for (const auto& s : STEPS) {
        add_if(s[0], s[1], KING);
        const Square m = first_man(b, sq, s[0], s[1]);
        if (m >= 0 && colour_of(b[m]) == colour && slides_along(b[m], s[0], s[1]))
            set |= bit_mask[m];
    }
    return set;
}

// The step (df, dr) from a towards b when they share a line; false otherwise.
bool step_between(Square a, Square b, int& df, int& dr) {
    const int x = file_of(b) - file_of(a), y = rank_of(b) - rank_of(a);
    if (a == b || (x != 0 && y != 0 && x != y && x != -y)) return false;
    df = (x > 0) - (x < 0);
    dr = (y > 0) - (y < 0);
    return true;
}

// The slider that would bear on `origin` through sq if sq were empty: the first man
// beyond sq, when it moves along that line.
u64 walked_xray(Square sq, Square origin) {
    int df, dr;
    if (!step_between(origin, sq, df, dr)) return 0;
    const Square m = first_man(board, sq, df, dr);
    return m >= 0 && slides_along(board[m], df, dr) ? bit_mask[m] : 0;
}

// A man of the side to move is pinned when taking it off the board lets an enemy slider
// attack its king; its pin line is that slider's square and the squares up to the king.
void walked_pins(u64& pinned_men, u64* lines) {
    const Square king = side == WHITE ? w_king_sq : b_king_sq;
    const int enemy = side ^ BLACK;
    const u64 before = walked_attackers(board, enemy, king);
    pinned_men = 0;
    for (Square c = 0; c < 64; ++c) {
        if (board[c] == ESQ || colour_of(board[c]) != side || c == king) continue;
        int without[64];
        std::memcpy(without, board, sizeof without);
        without[c] = ESQ;
        const u64 exposed = walked_attackers(without, enemy, king) & ~before;
        if (!exposed) continue;
        pinned_men |= bit_mask[c];
        const Square pinner = std::countr_zero(exposed);
        int df = 0, dr = 0;
        step_between(king, pinner, df, dr);
        lines[c] = 0;
        for (Square s = king + df + 8 * dr; s != pinner; s += df + 8 * dr) lines[c] |= bit_mask[s];
        lines[c] |= bit_mask[pinner];
    }
}

// The enemy men taking part in the attack on the king of `colour`: those bearing on a
// square next to the king; for a square in front of it, also those bearing on the next
// square forward, and the enemy slider standing second on a line out of the square when
// the first man on that line is an enemy attacker of the square (left out when not
// with_xrays).
u64 walked_king_attack(int colour, bool with_xrays = true) {
    const Square k = colour == WHITE ? w_king_sq : b_king_sq;
    const int enemy = colour ^ BLACK, forward = colour == WHITE ? 1 : -1;
    u64 men = 0;
    for (const auto& s : STEPS) {
        const int f = file_of(k) + s[0], r = rank_of(k) + s[1];
        if (!on_board(f, r)) continue;
        const Square sq = square_at(f, r);
        const u64 attackers = walked_attackers(board, enemy, sq);
        men |= attackers;
        if (s[1] != forward) continue;
        if (on_board(f, r + forward))
            men |= walked_attackers(board, enemy, square_at(f, r + forward));
        for (const auto& line_step : STEPS) {
            if (!with_xrays) break;
            const Square first = first_man(board, sq, line_step[0], line_step[1]);
            if (first < 0 || !(attackers & bit_mask[first])) continue;
            const Square second = first_man(board, first, line_step[0], line_step[1]);
            if (second >= 0 && colour_of(board[second]) == enemy &&
                slides_along(board[second], line_step[0], line_step[1]))
                men |= bit_mask[second];
        }
    }
    return men;
}

// Starting positions rich in sliders, pins and discovered lines.
const char* const STARTS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "2r3k1/1q1b1pp1/4p2p/3pP3/1b1P4/1Q3N2/3B1PPP/2R3K1 b - - 0 1",
};

// Calls check() on every position of random games from the starting positions.
template <typename Check>
void on_random_games(unsigned seed, Check check) {
#ifdef QUIRN_SANITIZE
    const int games_per_start = 2;
#else
    const int games_per_start = 8;
#endif
    std::mt19937 rng(seed);
    for (const char* start : STARTS) {
        for (int game = 0; game < games_per_start; ++game) {
            set_up(start);
            for (int ply = 0; ply < 160 && root_move_count > 0; ++ply) {
                check();
                if (::testing::Test::HasFatalFailure()) return;
                if (play_move(root_moves[rng() % root_move_count].move) != RESULT_NONE) break;
            }
        }
    }
}

}  // namespace

TEST(XRayRule, LookUpAgreesWithWalkingTheBoard) {
    int hits = 0;
    on_random_games(11, [&] {
        for (Square origin = 0; origin < 64; ++origin)
            for (Square s = 0; s < 64; ++s) {
                const u64 expected = walked_xray(s, origin);
                ASSERT_EQ(xray_behind(s, origin), expected) << "origin " << origin << " sq " << s;
                hits += expected != 0;
            }
    });
    EXPECT_GT(hits, 10000);
}

TEST(XRayRule, PinsAreTheMenWhoseRemovalExposesTheKing) {
    int pins = 0;
    on_random_games(12, [&] {
        u64 expected, lines[64];
        walked_pins(expected, lines);
        ASSERT_EQ(find_pins(), expected);
        for (u64 set = expected; set; set &= set - 1) {
            const Square c = std::countr_zero(set);
            ASSERT_EQ(pin_line[c], lines[c]) << "pinned man on " << c;
            ++pins;
        }
    });
    EXPECT_GT(pins, 50);
}

TEST(XRayRule, KingAttackPatternAgreesWithWalkingTheBoard) {
    int lined_up = 0;
    on_random_games(13, [&] {
        for (int colour : {WHITE, BLACK}) {
            const u64 expected = walked_king_attack(colour);
            ASSERT_EQ(king_attack(colour).men, expected) << "colour " << colour;
            lined_up += expected != walked_king_attack(colour, false);
        }
    });
    EXPECT_GT(lined_up, 10);
}
