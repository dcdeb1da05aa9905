// Piece-square tables, from White's point of view, indexed by square (a1 = 0).
// Black reads the square mirrored top to bottom (sq ^ 56). Each table below is written
// with rank 8 on the first line, as seen from White's side of the board.
#pragma once

#include <array>

namespace piece_tables_detail {

// Turns eight rows, rank 8 first, into a table indexed by square.
constexpr std::array<int, 64> from_rows(const int (&rows)[8][8]) {
    std::array<int, 64> t{};
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) t[(7 - r) * 8 + f] = rows[r][f];
    return t;
}

// The table with files a and h exchanged (b and g, ...).
constexpr std::array<int, 64> mirror_files(const std::array<int, 64>& t) {
    std::array<int, 64> m{};
    for (int s = 0; s < 64; ++s) m[s] = t[s ^ 7];
    return m;
}

}  // namespace piece_tables_detail

// clang-format off
// Pawns: the centre pawns leave home, advanced pawns gain.
inline constexpr std::array<int, 64> pawn_pst = piece_tables_detail::from_rows({
    {  0,   0,   0,   0,   0,   0,   0,   0},
    { 18,  20,  22,  24,  24,  22,  20,  18},
    { 15,  18,  20,  22,  22,  20,  18,  15},
    {  6,   8,  10,  13,  13,  10,   8,   6},
    {  4,   6,   8,  12,  12,   8,   6,   4},
    {  2,   4,   2,   4,   4,   2,   4,   2},
    {  2,   2,   4, -16, -16,   4,   2,   2},
    {  0,   0,   0,   0,   0,   0,   0,   0},
});

// Knights: centralised and advanced, never on the rim.
inline constexpr std::array<int, 64> knight_pst = piece_tables_detail::from_rows({
    {-12,  -8,  -3,   2,   2,  -3,  -8, -12},
    { -8,   4,   5,   5,   5,   4,   4,  -8},
    { -4,   6,  10,  16,  16,   6,   6,  -4},
    { -3,   4,   8,  12,  12,   4,   4,  -3},
    { -3,   3,   6,   8,   8,   3,   3,  -3},
    { -8,   5,   8,   7,   7,   8,   5,  -8},
    { -8,   2,   2,   4,   2,   2,   2,  -8},
    {-12, -10,  -6,  -4,  -4,  -6, -12, -12},
});

// Bishops: central diagonals, the long diagonals from b2 and g2.
inline constexpr std::array<int, 64> bishop_pst = piece_tables_detail::from_rows({
    {-12, -12,  -5,  -4,  -4,  -5, -12, -12},
    {-12,  -2,  -1,   0,   0,  -1,  -2, -12},
    { -5,  -1,   6,   8,   8,   6,  -1,  -5},
    { -4,   6,   6,   6,   6,   6,   6,  -4},
    { -3,   0,   6,   6,   6,   4,   0,  -4},
    { -4,   1,   6,  -2,  -2,   6,  -1,  -5},
    { -6,   6,  -2,   0,   4,  -2,   6,  -6},
    { -6,  -6, -12,  -4,  -4, -12,  -6,  -6},
});

// Rooks: central files, the seventh and eighth ranks.
inline constexpr std::array<int, 64> rook_pst = piece_tables_detail::from_rows({
    {  4,   4,   6,   6,   6,   6,   4,   4},
    {  4,   5,   6,   8,   8,   6,   5,   4},
    {  0,   1,   4,   6,   6,   4,   1,   0},
    {  0,   1,   4,   6,   6,   4,   1,   0},
    {  0,   1,   4,   6,   6,   4,   1,   0},
    {  0,   1,   4,   6,   6,   4,   1,   0},
    {  0,   1,   4,   6,   6,   4,   1,   0},
    {  0,   2,   5,   8,   8,   5,   2,   0},
});

// Queens: the centre; the corners and the edge cost.
inline constexpr std::array<int, 64> queen_pst = piece_tables_detail::from_rows({
    { -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8},
    {-12,  -2,   2,   2,   2,   2,  -2, -12},
    { -6,   2,   3,   4,   4,   3,   2,  -6},
    { -4,   2,   4,   8,   8,   4,   2,  -4},
    { -4,   2,   4,   8,   8,   4,   2,  -4},
    { -6,   2,   3,   4,   4,   9,   2,  -6},
    { -7,  -2,   6,   2,   2,   2,  -2,  -7},
    { -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8},
});

// Base value of a knight outpost; 0 where a knight gains nothing for it.
inline constexpr std::array<int, 64> knight_outpost = piece_tables_detail::from_rows({
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   4,   8,   8,   4,   0,   0},
    {  0,   4,   8,  12,  12,   8,   4,   0},
    {  0,   0,   6,  10,  10,   6,   0,   0},
    {  0,   0,   0,   4,   4,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  0,   0,   0,   0,   0,   0,   0,   0},
});

// Danger index a king starts with: the further from its home corner, the more exposed.
inline constexpr std::array<int, 64> king_danger_start = piece_tables_detail::from_rows({
    {  4,   4,   4,   4,   4,   4,   4,   4},
    {  4,   4,   4,   4,   4,   4,   4,   4},
    {  4,   4,   4,   4,   4,   4,   4,   4},
    {  4,   4,   4,   4,   4,   4,   4,   4},
    {  4,   4,   4,   4,   4,   4,   4,   4},
    {  3,   3,   3,   3,   3,   3,   3,   3},
    {  2,   1,   1,   1,   1,   1,   1,   2},
    {  2,   0,   0,   0,   0,   0,   0,   2},
});

// Endgame king with pawns on both wings, or none: the centre.
inline constexpr std::array<int, 64> king_eg_both = piece_tables_detail::from_rows({
    {-24, -16,  -8,  -4,  -4,  -8, -16, -24},
    {-12,  -8,   0,   4,   4,   0,  -8, -12},
    {-12,  -8,   4,   8,   8,   4,  -8, -12},
    {-12,  -8,   4,  12,  12,   4,  -8, -12},
    {-12,  -8,   4,  12,  12,   4,  -8, -12},
    {-12,  -8,   4,   8,   8,   4,  -8, -12},
    {-12,  -8,   0,   4,   4,   0,  -8, -12},
    {-24, -16,  -8,  -4,  -4,  -8, -16, -24},
});

// Endgame king with pawns on files a-d only.
inline constexpr std::array<int, 64> king_eg_queenside = piece_tables_detail::from_rows({
    {-12,  -8,  -8,  -8, -12, -20, -28, -36},
    { -4,   0,   0,   0,  -4, -12, -20, -28},
    {  0,  12,  12,  12,   0,  -8, -16, -24},
    {  0,  12,  12,  12,   0,  -8, -16, -24},
    {  0,  12,  12,  12,   0,  -8, -16, -24},
    {  0,  12,  12,  12,   0,  -8, -16, -24},
    { -4,   0,   0,   0,  -4, -12, -20, -28},
    {-12,  -8,  -8,  -8, -12, -20, -28, -36},
});

// clang-format on

// Endgame king with pawns on files e-h only: the queen-side table seen in a mirror.
inline constexpr std::array<int, 64> king_eg_kingside =
    piece_tables_detail::mirror_files(king_eg_queenside);

constexpr int relative_square(int sq, int colour) { return colour ? sq ^ 56 : sq; }
