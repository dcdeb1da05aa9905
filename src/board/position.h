// The position: the board, its bitboards and rotated occupancies, keys, material and
// counts, the per-ply stacks of irreversible state, and the game record.
//
// Every thread has a position of its own (the fields are thread-local): the main thread
// holds the game position, and each helper thread of the search a copy of it that it
// searches. The game record, the values and the keys are shared; only the main thread
// writes them, between searches.
#pragma once

#include <array>

#include "board/types.h"
#include "board/zobrist.h"

// --- the board -------------------------------------------------------------------------

extern constinit thread_local int board[64];  // PieceCode per square, ESQ when empty

// Bitboard per piece code. Slots 0 and 8 hold all men of a colour, slot 4 all bishops
// and queens of both colours, slot 12 all rooks and queens of both colours.
extern constinit thread_local u64 piece_bb[16];
inline u64& w_men() { return piece_bb[0]; }
inline u64& w_pawn() { return piece_bb[W_PAWN]; }
inline u64& w_king() { return piece_bb[W_KING]; }
inline u64& w_knight() { return piece_bb[W_KNIGHT]; }
inline u64& diag_sliders() { return piece_bb[4]; }
inline u64& w_bishop() { return piece_bb[W_BISHOP]; }
inline u64& w_rook() { return piece_bb[W_ROOK]; }
inline u64& w_queen() { return piece_bb[W_QUEEN]; }
inline u64& b_men() { return piece_bb[8]; }
inline u64& b_pawn() { return piece_bb[B_PAWN]; }
inline u64& b_king() { return piece_bb[B_KING]; }
inline u64& b_knight() { return piece_bb[B_KNIGHT]; }
inline u64& orth_sliders() { return piece_bb[12]; }
inline u64& b_bishop() { return piece_bb[B_BISHOP]; }
inline u64& b_rook() { return piece_bb[B_ROOK]; }
inline u64& b_queen() { return piece_bb[B_QUEEN]; }

// Occupancy rotated so that each file, each diagonal of constant file + rank and each
// diagonal of constant file - rank is a contiguous run of bits (layouts in attacks.h).
extern constinit thread_local u64 occ_file;
extern constinit thread_local u64 occ_a8h1;
extern constinit thread_local u64 occ_a1h8;

inline u64 occupancy() { return w_men() | b_men(); }

extern constinit thread_local int side;  // WHITE or BLACK to move
extern constinit thread_local int w_king_sq;
extern constinit thread_local int b_king_sq;

extern constinit thread_local u64 hash_key;  // Zobrist key of the position
extern constinit thread_local u64 pawn_key;  // XOR of the keys of all pawns

extern constinit thread_local int
    material;  // sum of signed_piece_value over all men (White minus Black)
extern constinit thread_local int men_count;  // men on the board, kings and pawns included

// Men per piece code. Slot 0 / 8: material of White / Black (sum of piece_value);
// slot 4 / 12: number of knights, bishops, rooks and queens of White / Black.
extern constinit thread_local int piece_count[16];
inline int& w_material() { return piece_count[0]; }
inline int& w_pieces() { return piece_count[4]; }
inline int& b_material() { return piece_count[8]; }
inline int& b_pieces() { return piece_count[12]; }

// Irreversible state, one entry per ply; entry 0 is the game position.
extern constinit thread_local int ep_square[MAX_PLY_STACK];  // en-passant target square, 0 = none
extern constinit thread_local int castle_rights[MAX_PLY_STACK];  // castling-right bits
extern constinit thread_local int
    fifty[MAX_PLY_STACK];  // plies since the last capture, pawn move or castling

extern int move_number;  // full-move number of the game position

// --- values ----------------------------------------------------------------------------

// Material values by piece code, the same for both colours; a king has none.
inline constexpr std::array<int, 16> piece_value = [] {
    constexpr int by_type[8] = {0, 100, 0, 300, 0, 300, 500, 900};
    std::array<int, 16> t{};
    for (int code = 0; code < 16; ++code) t[code] = by_type[type_of(code)];
    return t;
}();
// Positive for White's men, negative for Black's; piece_value until the root search
// rescales it before each search. material follows whatever it holds.
extern std::array<int, 16> signed_piece_value;

// --- keys ------------------------------------------------------------------------------

// Key of a man of code c on square s.
inline u64 piece_key(int code, Square s) { return zobrist[code * 64 + s]; }
// Key of an en-passant square or a castling-right value; 0 means "none" and adds nothing.
extern u64 state_keys[48];
extern u64 side_key;
// Copies the state and side keys out of the zobrist table; called once before any set-up.
void init_keys();

// --- game record -----------------------------------------------------------------------

struct HistoryEntry {
    u64 key;     // hash_key of the game position
    int ep;      // its en-passant square
    int fifty;   // its fifty-move counter
    int castle;  // its castling rights
    Move move;   // the move played from it (valid below history_top)
};

constexpr int GAME_HISTORY_SIZE = 201;
extern HistoryEntry game_history[GAME_HISTORY_SIZE];
extern int history_top;  // index of the entry of the current game position

// --- primitives ------------------------------------------------------------------------

// Puts a man on an empty square and updates every derived field.
void place_piece(int code, Square sq);
// Takes a man that is not a king off its square and updates every derived field.
void remove_piece(int code, Square sq);
// Empties the board and every field derived from it (the set-up starts from here).
void clear_position();
// Puts a whole position on the board as the game position: men[s] is the piece code on
// square s, the side to move and the irreversible state go to ply 0; every derived field
// and both keys follow.
void put_position(const int* men, int to_move, int rights, Square ep, int halfmoves);
// Starts the game record afresh from the game position, which becomes its only entry.
void start_game_record();
// Turns the game position upside down with the colours exchanged: a man on a square
// becomes a man of the other colour on the same file and the mirrored rank, and the side
// to move, the castling rights and the en-passant square follow; the counters stay.
// Every rule of the game treats the mirror as the same position seen from the other
// side. The game record starts afresh and the root list is rebuilt.
void mirror_position();

// The whole position of one thread with its stacks, by which a helper thread of the
// search takes over the main thread's game position.
struct PositionCopy {
    int board[64];
    u64 piece_bb[16];
    u64 occ_file, occ_a8h1, occ_a1h8;
    int side, w_king_sq, b_king_sq;
    u64 hash_key, pawn_key;
    int material, men_count;
    int piece_count[16];
    int ep_square[MAX_PLY_STACK], castle_rights[MAX_PLY_STACK], fifty[MAX_PLY_STACK];
};
// Copies the calling thread's position into *to, and back.
void save_position(PositionCopy* to);
void restore_position(const PositionCopy& from);

// Recomputes every derived field from board, side and the stacks at ply and compares;
// returns false and names the first field that differs in *what (a test aid).
bool position_is_consistent(int ply = 0, const char** what = nullptr);
// hash_key and pawn_key computed from scratch for the position at the given ply.
u64 compute_hash_key(int ply);
u64 compute_pawn_key();
