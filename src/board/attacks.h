// Precomputed attack tables and the attack questions answered with them. Leapers, pawns,
// rays, lines and masks are constant; the sliding tables are indexed by the square and the
// 7-bit occupancy of the line through it, read from the normal or a rotated occupancy, and
// are built once at start-up.
//
// Rotated layouts (T(k) = k(k+1)/2, start(k) = T(k) for k <= 7, 64 - T(15 - k) for k >= 7):
//   occ_file : square (f, r) -> bit 8f + (7 - r)        (each file contiguous, rank 8 lowest)
//   occ_a8h1 : d = f + r, bit start(d) + f - max(0, d - 7)
//   occ_a1h8 : e = (7 - f) + r, bit start(e) + r - max(0, e - 7)
#pragma once

#include <array>
#include <bit>
#include <cstddef>

#include "board/position.h"

namespace attack_detail {

constexpr int tri(int k) { return k * (k + 1) / 2; }
constexpr int diag_start(int k) { return k <= 7 ? tri(k) : 64 - tri(15 - k); }
constexpr int max0(int x) { return x > 0 ? x : 0; }

constexpr int file_bit(Square s) { return 8 * file_of(s) + (7 - rank_of(s)); }
constexpr int a8h1_bit(Square s) {
    int d = file_of(s) + rank_of(s);
    return diag_start(d) + file_of(s) - max0(d - 7);
}
constexpr int a1h8_bit(Square s) {
    int e = (7 - file_of(s)) + rank_of(s);
    return diag_start(e) + rank_of(s) - max0(e - 7);
}

template <typename F>
constexpr std::array<u64, 64> per_square(F f) {
    std::array<u64, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = f(s);
    return t;
}

constexpr int sign(int x) { return (x > 0) - (x < 0); }

constexpr bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

constexpr u64 leaper(Square s, const int (&df)[8], const int (&dr)[8]) {
    u64 set = 0;
    for (int i = 0; i < 8; ++i) {
        int f = file_of(s) + df[i], r = rank_of(s) + dr[i];
        if (on_board(f, r)) set |= 1ULL << square_at(f, r);
    }
    return set;
}

constexpr u64 ray(Square s, int df, int dr) {
    u64 set = 0;
    for (int f = file_of(s) + df, r = rank_of(s) + dr; on_board(f, r); f += df, r += dr)
        set |= 1ULL << square_at(f, r);
    return set;
}

// The whole rank, file or diagonal through a and b, edge to edge; 0 unless a != b share one.
constexpr u64 line_through(Square a, Square b) {
    const int df = file_of(b) - file_of(a), dr = rank_of(b) - rank_of(a);
    if (a == b || (df != 0 && dr != 0 && df != dr && df != -dr)) return 0;
    return ray(a, sign(df), sign(dr)) | ray(a, -sign(df), -sign(dr)) | 1ULL << a;
}

constexpr int KNIGHT_DF[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int KNIGHT_DR[8] = {2, 1, -1, -2, -2, -1, 1, 2};
constexpr int KING_DF[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int KING_DR[8] = {1, 0, -1, -1, -1, 0, 1, 1};

constexpr u64 passed(Square s, int dr) {
    u64 set = 0;
    for (int df = -1; df <= 1; ++df) {
        int f = file_of(s) + df;
        if (f < 0 || f > 7) continue;
        for (int r = rank_of(s) + dr; r >= 0 && r < 8; r += dr) set |= 1ULL << square_at(f, r);
    }
    return set;
}

constexpr u64 pawn_attack(Square s, int dr) {
    int r = rank_of(s) + dr;
    if (r < 0 || r > 7) return 0;
    u64 set = 0;
    if (file_of(s) > 0) set |= 1ULL << square_at(file_of(s) - 1, r);
    if (file_of(s) < 7) set |= 1ULL << square_at(file_of(s) + 1, r);
    return set;
}

}  // namespace attack_detail

// --- constant tables ---------------------------------------------------------------------

inline constexpr auto bit_mask = attack_detail::per_square([](Square s) { return 1ULL << s; });
inline constexpr auto clear_mask = attack_detail::per_square([](Square s) { return ~(1ULL << s); });
inline constexpr auto bit_mask_file =
    attack_detail::per_square([](Square s) { return 1ULL << attack_detail::file_bit(s); });
inline constexpr auto bit_mask_a8h1 =
    attack_detail::per_square([](Square s) { return 1ULL << attack_detail::a8h1_bit(s); });
inline constexpr auto bit_mask_a1h8 =
    attack_detail::per_square([](Square s) { return 1ULL << attack_detail::a1h8_bit(s); });

inline constexpr std::array<u8, 64> a8h1_shift = [] {
    std::array<u8, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = u8(attack_detail::diag_start(file_of(s) + rank_of(s)));
    return t;
}();
inline constexpr std::array<u8, 64> a1h8_shift = [] {
    std::array<u8, 64> t{};
    for (int s = 0; s < 64; ++s)
        t[s] = u8(attack_detail::diag_start((7 - file_of(s)) + rank_of(s)));
    return t;
}();

inline constexpr auto knight_attacks = attack_detail::per_square([](Square s) {
    return attack_detail::leaper(s, attack_detail::KNIGHT_DF, attack_detail::KNIGHT_DR);
});
inline constexpr auto king_attacks = attack_detail::per_square([](Square s) {
    return attack_detail::leaper(s, attack_detail::KING_DF, attack_detail::KING_DR);
});
// A pawn on its last rank attacks nothing.
inline constexpr auto w_pawn_attacks =
    attack_detail::per_square([](Square s) { return attack_detail::pawn_attack(s, 1); });
inline constexpr auto b_pawn_attacks =
    attack_detail::per_square([](Square s) { return attack_detail::pawn_attack(s, -1); });

inline constexpr auto ray_n =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, 0, 1); });
inline constexpr auto ray_s =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, 0, -1); });
inline constexpr auto ray_e =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, 1, 0); });
inline constexpr auto ray_w =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, -1, 0); });
inline constexpr auto ray_ne =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, 1, 1); });
inline constexpr auto ray_nw =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, -1, 1); });
inline constexpr auto ray_se =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, 1, -1); });
inline constexpr auto ray_sw =
    attack_detail::per_square([](Square s) { return attack_detail::ray(s, -1, -1); });

inline constexpr auto queen_lines = attack_detail::per_square([](Square s) {
    return ray_n[s] | ray_s[s] | ray_e[s] | ray_w[s] | ray_ne[s] | ray_nw[s] | ray_se[s] |
           ray_sw[s];
});

// Squares an enemy pawn must not occupy for a pawn on s to be passed.
inline constexpr auto w_passed_mask =
    attack_detail::per_square([](Square s) { return attack_detail::passed(s, 1); });
inline constexpr auto b_passed_mask =
    attack_detail::per_square([](Square s) { return attack_detail::passed(s, -1); });

inline constexpr std::array<u64, 8> rank_mask = [] {
    std::array<u64, 8> t{};
    for (int r = 0; r < 8; ++r) t[r] = 0xffULL << (8 * r);
    return t;
}();

constexpr u64 FILE_A = 0x0101010101010101ULL;
constexpr u64 FILE_H = FILE_A << 7;
// a1 is dark.
constexpr u64 DARK_SQUARES = 0xaa55aa55aa55aa55ULL;

// The line through two squares, edge to edge, both included; 0 for squares that share
// no rank, file or diagonal (and for a square with itself).
inline constexpr std::array<std::array<u64, 64>, 64> line = [] {
    std::array<std::array<u64, 64>, 64> t{};
    for (Square a = 0; a < 64; ++a)
        for (Square b = 0; b < 64; ++b) t[a][b] = attack_detail::line_through(a, b);
    return t;
}();

// --- start-up tables ---------------------------------------------------------------------

// Step from a towards b along a common line (+-1, +-7, +-8, +-9), 0 when not aligned.
extern int (*direction)[64];
// Squares strictly between aligned a and b; all 64 bits for unaligned pairs (and a == b),
// so that "occupancy & between == 0" is false for squares not on one line.
extern u64 (*between)[64];
extern u64 (*diag_a8h1_attacks)[128];
extern u64 (*diag_a1h8_attacks)[128];
extern u64 (*file_attacks)[128];
extern u64 (*rank_attacks)[128];
extern int (*diag_a8h1_attack_count)[128];
extern int (*diag_a1h8_attack_count)[128];
extern int (*file_attack_count)[128];
extern int (*rank_attack_count)[128];

// Allocates the ten blocks, in the order above; false if any allocation fails.
bool alloc_attack_tables();
// Builds their contents (after alloc_attack_tables succeeded).
void fill_attack_tables();
void free_attack_tables();
// The bytes alloc_attack_tables takes.
std::size_t attack_tables_bytes();
// Allocation and filling in one, for tools and tests; stops the program on failure.
void init_attack_tables();

// --- sliding look-ups with the current occupancy -----------------------------------------

inline u64 rank_attacks_from(Square s) {
    return rank_attacks[s][(occupancy() >> (8 * rank_of(s))) & 127];
}
inline u64 file_attacks_from(Square s) {
    return file_attacks[s][(occ_file >> (8 * file_of(s))) & 127];
}
inline u64 a8h1_attacks_from(Square s) {
    return diag_a8h1_attacks[s][(occ_a8h1 >> a8h1_shift[s]) & 127];
}
inline u64 a1h8_attacks_from(Square s) {
    return diag_a1h8_attacks[s][(occ_a1h8 >> a1h8_shift[s]) & 127];
}
inline u64 bishop_attacks_from(Square s) { return a8h1_attacks_from(s) | a1h8_attacks_from(s); }
inline u64 rook_attacks_from(Square s) { return rank_attacks_from(s) | file_attacks_from(s); }
inline u64 queen_attacks_from(Square s) { return bishop_attacks_from(s) | rook_attacks_from(s); }

inline int rank_count_from(Square s) {
    return rank_attack_count[s][(occupancy() >> (8 * rank_of(s))) & 127];
}
inline int file_count_from(Square s) {
    return file_attack_count[s][(occ_file >> (8 * file_of(s))) & 127];
}
inline int a8h1_count_from(Square s) {
    return diag_a8h1_attack_count[s][(occ_a8h1 >> a8h1_shift[s]) & 127];
}
inline int a1h8_count_from(Square s) {
    return diag_a1h8_attack_count[s][(occ_a1h8 >> a1h8_shift[s]) & 127];
}

// --- attack questions --------------------------------------------------------------------

// True if a man of colour `by` attacks sq. The cheap leaper tests come first.
inline bool is_attacked(Square sq, int by) {
    if (by == BLACK) {
        if (w_pawn_attacks[sq] & b_pawn()) return true;
        if (knight_attacks[sq] & b_knight()) return true;
        if (bishop_attacks_from(sq) & diag_sliders() & b_men()) return true;
        if (rook_attacks_from(sq) & orth_sliders() & b_men()) return true;
        return (king_attacks[sq] & b_king()) != 0;
    }
    if (b_pawn_attacks[sq] & w_pawn()) return true;
    if (knight_attacks[sq] & w_knight()) return true;
    if (bishop_attacks_from(sq) & diag_sliders() & w_men()) return true;
    if (rook_attacks_from(sq) & orth_sliders() & w_men()) return true;
    return (king_attacks[sq] & w_king()) != 0;
}

// Whether the side to move is in check.
inline bool in_check() {
    return side == WHITE ? is_attacked(w_king_sq, BLACK) : is_attacked(b_king_sq, WHITE);
}

// All men of both colours that attack sq with the current occupancy.
inline u64 attackers_of(Square sq) {
    return (w_pawn_attacks[sq] & b_pawn()) | (b_pawn_attacks[sq] & w_pawn()) |
           (knight_attacks[sq] & (w_knight() | b_knight())) |
           (king_attacks[sq] & (w_king() | b_king())) | (bishop_attacks_from(sq) & diag_sliders()) |
           (rook_attacks_from(sq) & orth_sliders());
}

// The x-ray through sq: the first man beyond sq on the line from `origin` through sq, when
// it is a slider that moves along that line (a rook or queen on a rank or file, a bishop
// or queen on a diagonal), of either colour; 0 otherwise and when the two are not aligned.
// It bears on origin as soon as sq is vacated: a hidden attacker in an exchange on
// origin, a pinner when origin is a king and sq its man, a discovered check.
inline u64 xray_behind(Square sq, Square origin) {
    // along any line the square numbers rise one way, so the squares beyond sq are
    // those above it or those below it
    const u64 above = ~1ULL << sq, below = bit_mask[sq] - 1;
    const u64 men = line[origin][sq] & (origin < sq ? above : below) & occupancy();
    if (!men) return 0;
    const Square first = origin < sq ? std::countr_zero(men) : 63 - std::countl_zero(men);
    const bool straight = file_of(sq) == file_of(origin) || rank_of(sq) == rank_of(origin);
    return bit_mask[first] & (straight ? orth_sliders() : diag_sliders());
}
