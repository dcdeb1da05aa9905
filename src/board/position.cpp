/*
 * Keeps one chess position per thread in several redundant forms (squares, bitboards, rotated
 * occupancies, counts, material and two hash keys) and changes them all together, one man at a
 * time. Set-up empties the fields, places the men one by one, then adds the king squares, side and
 * ply-0 state that single placements do not cover. Mirroring goes through the same set-up, then
 * restarts the record and the root list, which depend on its result. The consistency check
 * rebuilds the derived fields from the board to test the incremental updates.
 */
#include "board/position.h"

#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/invariant.h"
#include "board/legal.h"
#include "board/zobrist.h"

constinit thread_local int board[64];
constinit thread_local u64 piece_bb[16];
constinit thread_local u64 occ_file;
constinit thread_local u64 occ_a8h1;
constinit thread_local u64 occ_a1h8;
constinit thread_local int side;
constinit thread_local int w_king_sq;
constinit thread_local int b_king_sq;
constinit thread_local u64 hash_key;
constinit thread_local u64 pawn_key;
constinit thread_local int material;
constinit thread_local int men_count;
constinit thread_local int piece_count[16];
constinit thread_local int ep_square[MAX_PLY_STACK];
constinit thread_local int castle_rights[MAX_PLY_STACK];
constinit thread_local int fifty[MAX_PLY_STACK];
int move_number;

// The sign turns at code 8, so a white knight (3) holds 300 and a black one (11) holds -300.
std::array<int, 16> signed_piece_value = [] {
    std::array<int, 16> t = piece_value;
    for (int code = BLACK; code < 16; ++code) t[code] = -t[code];
    return t;
}();

// Castling rights (0 to 15) and en-passant targets (16 to 23 or 40 to 47) index this one table
// without colliding.
u64 state_keys[48];
u64 side_key;

HistoryEntry game_history[GAME_HISTORY_SIZE];
int history_top;

// Piece keys begin at index 64, since the lowest piece code is 1, so entries 0 to 48 are free for
// state and side.
void init_keys() {
    for (int i = 0; i < 48; ++i) state_keys[i] = zobrist[i];
    state_keys[0] = 0;  // "no en-passant square" and "no castling right" add nothing
    side_key = zobrist[48];
}

// Does not set the king squares; the caller must. A black knight adds 1 to piece_count[11] and
// piece_count[12], adds 300 to piece_count[8] and lowers material by 300.
void place_piece(int code, Square sq) {
    invariant(board[sq] == ESQ, "board[b1]==ESQ", "move");
    board[sq] = code;
    piece_bb[code] |= bit_mask[sq];
    piece_bb[code & 8] |= bit_mask[sq];
    occ_file |= bit_mask_file[sq];
    occ_a8h1 |= bit_mask_a8h1[sq];
    occ_a1h8 |= bit_mask_a1h8[sq];
    men_count += 1;
    hash_key ^= piece_key(code, sq);
    // Placing and removing a man cancel out only while signed_piece_value is unchanged between
    // them; after a rescale, material has to be computed anew.
    material += signed_piece_value[code];
    piece_count[code] += 1;
    piece_count[code & 8] += piece_value[code];
    if (type_of(code) == PAWN) {
        pawn_key ^= piece_key(code, sq);
    } else {
        piece_count[(code & 8) + 4] += 1;  // kings too; the set-up takes them out again
        if (is_diag_slider(code)) diag_sliders() |= bit_mask[sq];
        if (is_orth_slider(code)) orth_sliders() |= bit_mask[sq];
    }
}

// The XORs clear bits only if the man really stands there; with a wrong code or square they would
// set them instead. Kings are excluded because the set-up has already taken them out of the piece
// totals in slots 4 and 12.
void remove_piece(int code, Square sq) {
    invariant(board[sq] == code && type_of(code) != KING,
              "(board[b2]==c1) && ((c1 & TYPE) != KING)", "move");
    board[sq] = ESQ;
    piece_bb[code] ^= bit_mask[sq];
    piece_bb[code & 8] ^= bit_mask[sq];
    occ_file ^= bit_mask_file[sq];
    occ_a8h1 ^= bit_mask_a8h1[sq];
    occ_a1h8 ^= bit_mask_a1h8[sq];
    men_count -= 1;
    hash_key ^= piece_key(code, sq);
    material -= signed_piece_value[code];
    piece_count[code] -= 1;
    piece_count[code & 8] -= piece_value[code];
    if (type_of(code) == PAWN) {
        pawn_key ^= piece_key(code, sq);
    } else {
        piece_count[(code & 8) + 4] -= 1;
        if (is_diag_slider(code)) diag_sliders() ^= bit_mask[sq];
        if (is_orth_slider(code)) orth_sliders() ^= bit_mask[sq];
    }
}

// Leaves side and the per-ply stacks as they were. Zero king squares mean a1 until the set-up
// fills them in.
void clear_position() {
    std::memset(board, 0, sizeof board);
    std::memset(piece_bb, 0, sizeof piece_bb);
    std::memset(piece_count, 0, sizeof piece_count);
    occ_file = occ_a8h1 = occ_a1h8 = 0;
    hash_key = pawn_key = 0;
    material = men_count = 0;
    w_king_sq = b_king_sq = 0;
}

// men must not point at board, which is cleared before men is read, and must hold exactly one king
// of each colour, or the piece totals corrected below come out wrong.
void put_position(const int* men, int to_move, int rights, Square ep, int halfmoves) {
    clear_position();
    for (Square s = 0; s < 64; ++s) {
        const int code = men[s];
        if (code == ESQ) continue;
        place_piece(code, s);
        if (code == W_KING) w_king_sq = s;
        if (code == B_KING) b_king_sq = s;
    }
    w_pieces() -= 1;  // the kings were counted as pieces by place_piece
    b_pieces() -= 1;
    side = to_move;
    castle_rights[0] = rights;
    ep_square[0] = ep;
    fifty[0] = halfmoves;
    // Index 0 contributes nothing, so rights 15 without an en-passant square add just
    // state_keys[15].
    hash_key ^= state_keys[rights] ^ state_keys[ep];
    if (side == BLACK) hash_key ^= side_key;
}

void start_game_record() {
    history_top = 0;
    game_history[0] = HistoryEntry{hash_key, ep_square[0], fifty[0], castle_rights[0], 0};
}

void mirror_position() {
    int men[64];
    // XOR with 56 flips the rank and keeps the file: e1 (4) becomes e8 (60). Empty squares are
    // tested first because 0 ^ 8 would give 8, which is no piece.
    for (Square s = 0; s < 64; ++s) men[s ^ 56] = board[s] == ESQ ? ESQ : board[s] ^ BLACK;
    const int rights = castle_rights[0];
    // White's two rights (bits 0 and 1) and Black's (bits 2 and 3) change places.
    const int mirrored_rights = (rights & 3) << 2 | (rights >> 2 & 3);
    // So do the squares the kings and rooks castle from.
    const CastlingSquares& was = castling_squares;
    // The new squares are all read before the call, so was may refer to the object being replaced.
    // Colours swap as pairs while the order within each pair stays, matching the rights: 6 becomes
    // 9.
    set_castling_squares({{was.king_from[1] ^ 56, was.king_from[0] ^ 56},
                          {was.rook_from[2] ^ 56, was.rook_from[3] ^ 56, was.rook_from[0] ^ 56,
                           was.rook_from[1] ^ 56}});
    // Without the zero test, "no en-passant square" would turn into square 56.
    put_position(men, side ^ BLACK, mirrored_rights, ep_square[0] ? ep_square[0] ^ 56 : 0,
                 fifty[0]);
    // Must follow put_position, because the first entry copies the new hash_key and ply-0 state.
    start_game_record();
    generate_root_moves();
}

void save_position(PositionCopy* to) {
    std::memcpy(to->board, board, sizeof board);
    std::memcpy(to->piece_bb, piece_bb, sizeof piece_bb);
    to->occ_file = occ_file;
    to->occ_a8h1 = occ_a8h1;
    to->occ_a1h8 = occ_a1h8;
    to->side = side;
    to->w_king_sq = w_king_sq;
    to->b_king_sq = b_king_sq;
    to->hash_key = hash_key;
    to->pawn_key = pawn_key;
    to->material = material;
    to->men_count = men_count;
    std::memcpy(to->piece_count, piece_count, sizeof piece_count);
    std::memcpy(to->ep_square, ep_square, sizeof ep_square);
    std::memcpy(to->castle_rights, castle_rights, sizeof castle_rights);
    std::memcpy(to->fifty, fifty, sizeof fifty);
}

void restore_position(const PositionCopy& from) {
    std::memcpy(board, from.board, sizeof board);
    std::memcpy(piece_bb, from.piece_bb, sizeof piece_bb);
    occ_file = from.occ_file;
    occ_a8h1 = from.occ_a8h1;
    occ_a1h8 = from.occ_a1h8;
    side = from.side;
    w_king_sq = from.w_king_sq;
    b_king_sq = from.b_king_sq;
    hash_key = from.hash_key;
    pawn_key = from.pawn_key;
    material = from.material;
    men_count = from.men_count;
    std::memcpy(piece_count, from.piece_count, sizeof piece_count);
    std::memcpy(ep_square, from.ep_square, sizeof ep_square);
    std::memcpy(castle_rights, from.castle_rights, sizeof castle_rights);
    std::memcpy(fifty, from.fifty, sizeof fifty);
}

// XOR does not depend on order, so this scan equals the key built up by placements and removals in
// any sequence.
u64 compute_pawn_key() {
    u64 key = 0;
    for (Square s = 0; s < 64; ++s)
        if (type_of(board[s]) == PAWN) key ^= piece_key(board[s], s);
    return key;
}

// ply must be the one the board now stands at, since rights and en-passant square come from that
// stack entry.
u64 compute_hash_key(int ply) {
    u64 key = 0;
    for (Square s = 0; s < 64; ++s)
        if (board[s] != ESQ) key ^= piece_key(board[s], s);
    key ^= state_keys[castle_rights[ply]] ^ state_keys[ep_square[ply]];
    if (side == BLACK) key ^= side_key;
    return key;
}

bool position_is_consistent(int ply, const char** what) {
    auto fail = [&](const char* field) {
        if (what) *what = field;
        return false;
    };
    u64 bb[16] = {};
    int count[16] = {};
    u64 rot_file = 0, rot_a8h1 = 0, rot_a1h8 = 0;
    int mat = 0, men = 0, wk = -1, bk = -1, kings[2] = {0, 0};
    for (Square s = 0; s < 64; ++s) {
        int c = board[s];
        if (c == ESQ) continue;
        // Rejects bad codes before they index the 16-entry tables; code 8 has type 0, and codes 4
        // and 12 have type 4.
        if (c < 0 || c > 15 || type_of(c) == 0 || type_of(c) == 4) return fail("board");
        bb[c] |= bit_mask[s];
        bb[c & 8] |= bit_mask[s];
        if (is_diag_slider(c)) bb[4] |= bit_mask[s];
        if (is_orth_slider(c)) bb[12] |= bit_mask[s];
        rot_file |= bit_mask_file[s];
        rot_a8h1 |= bit_mask_a8h1[s];
        rot_a1h8 |= bit_mask_a1h8[s];
        count[c] += 1;
        count[c & 8] += piece_value[c];
        // Kings are left out here, as put_position subtracts them after placing.
        if (type_of(c) != PAWN && type_of(c) != KING) count[(c & 8) + 4] += 1;
        mat += signed_piece_value[c];
        men += 1;
        if (c == W_KING) wk = s, kings[0]++;
        if (c == B_KING) bk = s, kings[1]++;
    }
    for (int i = 0; i < 16; ++i)
        if (bb[i] != piece_bb[i]) return fail("piece_bb");
    if (rot_file != occ_file) return fail("occ_file");
    if (rot_a8h1 != occ_a8h1) return fail("occ_a8h1");
    if (rot_a1h8 != occ_a1h8) return fail("occ_a1h8");
    for (int i = 0; i < 16; ++i)
        if (count[i] != piece_count[i]) return fail("piece_count");
    // wk and bk start at -1, so a missing king can never match a stored square.
    if (kings[0] != 1 || kings[1] != 1 || wk != w_king_sq || bk != b_king_sq)
        return fail("king squares");
    if (mat != material) return fail("material");
    if (men != men_count) return fail("men_count");
    if (side != WHITE && side != BLACK) return fail("side");
    // The keys come last, so a key is named only when the board-derived fields and side have
    // already passed.
    if (compute_pawn_key() != pawn_key) return fail("pawn_key");
    if (compute_hash_key(ply) != hash_key) return fail("hash_key");
    return true;
}
