// Encodings shared by every subsystem: squares, piece codes, colours, the move word,
// move-list slots and castling-right bits.
#pragma once

#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i16 = std::int16_t;
using i32 = std::int32_t;

// Square 0..63: a1 = 0, h1 = 7, a8 = 56, h8 = 63.
using Square = int;
constexpr int rank_of(Square s) { return s >> 3; }
constexpr int file_of(Square s) { return s & 7; }
constexpr Square square_at(int file, int rank) { return rank * 8 + file; }

// Piece codes: type in the low three bits, colour in bit 3. Type 4 does not exist,
// so the per-code slots 4 and 12 are free for other uses (see piece_bb, piece_count).
enum : int {
    ESQ = 0,
    PAWN = 1,
    KING = 2,
    KNIGHT = 3,
    BISHOP = 5,
    ROOK = 6,
    QUEEN = 7,
    TYPE = 7,
    WHITE = 0,
    BLACK = 8,
};

enum : int {
    W_PAWN = WHITE + PAWN,
    W_KING = WHITE + KING,
    W_KNIGHT = WHITE + KNIGHT,
    W_BISHOP = WHITE + BISHOP,
    W_ROOK = WHITE + ROOK,
    W_QUEEN = WHITE + QUEEN,
    B_PAWN = BLACK + PAWN,
    B_KING = BLACK + KING,
    B_KNIGHT = BLACK + KNIGHT,
    B_BISHOP = BLACK + BISHOP,
    B_ROOK = BLACK + ROOK,
    B_QUEEN = BLACK + QUEEN,
};

constexpr int colour_of(int code) { return code & 8; }
constexpr int type_of(int code) { return code & TYPE; }
// Pawns, knights, bishops and queens never touch castling rights by moving.
constexpr bool keeps_castling(int code) { return (code & 1) != 0; }
constexpr bool is_slider(int code) { return (code & 4) != 0; }
constexpr bool is_diag_slider(int code) { return (code & 5) == 5; }
constexpr bool is_orth_slider(int code) { return (code & 6) == 6; }

// The move word.
//   bits 0-5 from, 6-11 to, 12-14 promotion type, 16-19 captured code,
//   20-23 moving code, 24-26 kind, 28-30 root flags.
using Move = u32;

enum : int {
    KIND_NORMAL = 0,
    KIND_CASTLE_KING = 1,
    KIND_CASTLE_QUEEN = 2,
    KIND_EN_PASSANT = 3,
    KIND_PROMOTION = 4,
    KIND_DOUBLE_PUSH = 5,
};

constexpr Move root_mv_check = 1u << 28;
constexpr Move root_mv_mate = 1u << 29;
constexpr Move root_mv_draw = 1u << 30;
constexpr Move ROOT_FLAGS = root_mv_check | root_mv_mate | root_mv_draw;

constexpr Square move_from(Move m) { return m & 63; }
constexpr Square move_to(Move m) { return (m >> 6) & 63; }
constexpr int move_promotion(Move m) { return (m >> 12) & 7; }
constexpr int move_captured(Move m) { return (m >> 16) & 15; }
constexpr int move_piece(Move m) { return (m >> 20) & 15; }
constexpr int move_kind(Move m) { return (m >> 24) & 7; }

constexpr Move make_move_word(Square from, Square to, int captured, int piece, int kind = 0,
                              int promotion = 0) {
    return Move(from) | Move(to) << 6 | Move(promotion) << 12 | Move(captured) << 16 |
           Move(piece) << 20 | Move(kind) << 24;
}

// The four castling moves are fixed words.
constexpr Move W_CASTLE_KING = make_move_word(4, 6, 0, W_KING, KIND_CASTLE_KING);
constexpr Move W_CASTLE_QUEEN = make_move_word(4, 2, 0, W_KING, KIND_CASTLE_QUEEN);
constexpr Move B_CASTLE_KING = make_move_word(60, 62, 0, B_KING, KIND_CASTLE_KING);
constexpr Move B_CASTLE_QUEEN = make_move_word(60, 58, 0, B_KING, KIND_CASTLE_QUEEN);

// Castling-right bits.
enum : int {
    W_CASTLE_K = 1,
    W_CASTLE_Q = 2,
    B_CASTLE_K = 4,
    B_CASTLE_Q = 8,
};

// One entry of a move list: the move and an ordering score the search writes.
struct MoveSlot {
    Move move;
    i32 score;
};

// Enough room for the moves of any legal chess position.
constexpr int MAX_MOVES = 256;

// Per-ply stacks cover the deepest search path plus a margin.
constexpr int MAX_PLY_STACK = 72;
