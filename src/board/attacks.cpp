#include "board/attacks.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

int (*direction)[64] = nullptr;
u64 (*between)[64] = nullptr;
u64 (*diag_a8h1_attacks)[128] = nullptr;
u64 (*diag_a1h8_attacks)[128] = nullptr;
u64 (*file_attacks)[128] = nullptr;
u64 (*rank_attacks)[128] = nullptr;
int (*diag_a8h1_attack_count)[128] = nullptr;
int (*diag_a1h8_attack_count)[128] = nullptr;
int (*file_attack_count)[128] = nullptr;
int (*rank_attack_count)[128] = nullptr;

// Spot checks of the constant tables.
static_assert(attack_detail::a8h1_bit(square_at(2, 2)) == 12);  // c3
static_assert(attack_detail::a8h1_bit(square_at(7, 1)) == 42);  // h2
static_assert(attack_detail::a1h8_bit(square_at(0, 0)) == 28);  // a1
static_assert(attack_detail::a1h8_bit(square_at(1, 7)) == 62);  // b8
static_assert(attack_detail::file_bit(square_at(1, 0)) == 15);  // b1
static_assert(w_pawn_attacks[8] == bit_mask[17]);               // a2 attacks b3 only
static_assert(b_pawn_attacks[55] == bit_mask[46]);              // h7 attacks g6 only
// e1-a5: a5, b4, c3, d2, e1; a1 and c3: the long diagonal; b2 and b7: the b-file;
// e1 and g4 share no line.
static_assert(line[4][32] == 0x0000000102040810ULL && line[0][18] == 0x8040201008040201ULL);
static_assert(line[9][49] == FILE_A << 1 && line[49][9] == FILE_A << 1);
static_assert(line[4][30] == 0 && line[4][4] == 0);
static_assert((DARK_SQUARES & 1) != 0 && (DARK_SQUARES & (1ULL << 7)) == 0);  // a1 dark, h1 light

namespace {

// One block of a table, or null. malloc, not a non-throwing new: libstdc++ makes the
// latter throw and catch inside, and where memory is so tight that the exception itself
// cannot be allocated, the process is terminated instead of reporting the failure.
template <typename Table>
Table* alloc_block() {
    return static_cast<Table*>(std::malloc(sizeof(Table) * 64));
}

}  // namespace

bool alloc_attack_tables() {
    direction = alloc_block<int[64]>();
    between = alloc_block<u64[64]>();
    diag_a8h1_attacks = alloc_block<u64[128]>();
    diag_a1h8_attacks = alloc_block<u64[128]>();
    file_attacks = alloc_block<u64[128]>();
    rank_attacks = alloc_block<u64[128]>();
    diag_a8h1_attack_count = alloc_block<int[128]>();
    diag_a1h8_attack_count = alloc_block<int[128]>();
    file_attack_count = alloc_block<int[128]>();
    rank_attack_count = alloc_block<int[128]>();
    return direction && between && diag_a8h1_attacks && diag_a1h8_attacks && file_attacks &&
           rank_attacks && diag_a8h1_attack_count && diag_a1h8_attack_count && file_attack_count &&
           rank_attack_count;
}

std::size_t attack_tables_bytes() {
    return 64 * (sizeof(int[64]) + sizeof(u64[64]) + 4 * sizeof(u64[128]) + 4 * sizeof(int[128]));
}

void free_attack_tables() {
    std::free(direction);
    std::free(between);
    std::free(diag_a8h1_attacks);
    std::free(diag_a1h8_attacks);
    std::free(file_attacks);
    std::free(rank_attacks);
    std::free(diag_a8h1_attack_count);
    std::free(diag_a1h8_attack_count);
    std::free(file_attack_count);
    std::free(rank_attack_count);
    direction = nullptr;
    between = nullptr;
    diag_a8h1_attacks = diag_a1h8_attacks = file_attacks = rank_attacks = nullptr;
    diag_a8h1_attack_count = diag_a1h8_attack_count = file_attack_count = rank_attack_count =
        nullptr;
}

namespace {

// Fills one sliding table. line(s, k) gives the square at position k of the line through s
// (or -1 beyond its end); pos is s's own position on that line.
template <typename Line>
void fill_line_table(u64 (*attacks)[128], int (*counts)[128], Line line) {
    for (Square s = 0; s < 64; ++s) {
        int pos = -1, length = 0;
        for (int k = 0; k < 8; ++k) {
            int q = line(s, k);
            if (q < 0) break;
            if (q == s) pos = k;
            length = k + 1;
        }
        for (int index = 0; index < 128; ++index) {
            u64 set = 0;
            // positions beyond 6 lie outside the index and count as empty
            auto occupied = [&](int k) { return k < 7 && (index >> k & 1); };
            for (int k = pos - 1; k >= 0; --k) {
                set |= bit_mask[line(s, k)];
                if (occupied(k)) break;
            }
            for (int k = pos + 1; k < length; ++k) {
                set |= bit_mask[line(s, k)];
                if (occupied(k)) break;
            }
            attacks[s][index] = set;
            counts[s][index] = std::popcount(set);
        }
    }
}

}  // namespace

void fill_attack_tables() {
    // along a rank from file a to h
    fill_line_table(rank_attacks, rank_attack_count,
                    [](Square s, int k) { return k < 8 ? square_at(k, rank_of(s)) : -1; });
    // along a file from rank 8 down to rank 1
    fill_line_table(file_attacks, file_attack_count,
                    [](Square s, int k) { return k < 8 ? square_at(file_of(s), 7 - k) : -1; });
    // diagonal of constant file + rank, in increasing file order
    fill_line_table(diag_a8h1_attacks, diag_a8h1_attack_count, [](Square s, int k) {
        int d = file_of(s) + rank_of(s);
        int f = (d > 7 ? d - 7 : 0) + k, r = d - f;
        return (f <= 7 && r >= 0) ? square_at(f, r) : -1;
    });
    // diagonal of constant file - rank, in increasing file order
    fill_line_table(diag_a1h8_attacks, diag_a1h8_attack_count, [](Square s, int k) {
        int diff = file_of(s) - rank_of(s);
        int f = (diff > 0 ? diff : 0) + k, r = f - diff;
        return (f <= 7 && r <= 7) ? square_at(f, r) : -1;
    });

    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            between[a][b] = ~0ULL;
            direction[a][b] = 0;
        }
        for (u64 set = queen_lines[a]; set; set &= set - 1) {
            Square b = std::countr_zero(set);
            int dr = attack_detail::sign(rank_of(b) - rank_of(a));
            int df = attack_detail::sign(file_of(b) - file_of(a));
            int step = df + 8 * dr;
            direction[a][b] = step;
            u64 span = 0;
            for (Square q = a + step; q != b; q += step) span |= bit_mask[q];
            between[a][b] = span;
        }
    }
}

void init_attack_tables() {
    if (!direction) {
        if (!alloc_attack_tables()) {
            std::fprintf(stderr, "Memory allocation failed.\n");
            std::exit(1);
        }
        fill_attack_tables();
    }
}
