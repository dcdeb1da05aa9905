#include "shell/records/polyglot_key.h"

#include "board/position.h"

namespace {

constexpr int CASTLING_VALUES = 768;  // white short, white long, black short, black long
constexpr int EN_PASSANT_VALUES = 772;
constexpr int WHITE_TO_MOVE_VALUE = 780;

// The format's kind of a man: 2 per type (pawn, knight, bishop, rook, queen, king), black
// first; -1 for an empty square.
constexpr int polyglot_kind(int code) {
    constexpr int BY_TYPE[8] = {-1, 0, 10, 2, -1, 4, 6, 8};  // indexed by piece type
    const int base = BY_TYPE[type_of(code)];
    return base < 0 ? -1 : base + (colour_of(code) == WHITE ? 1 : 0);
}
static_assert(polyglot_kind(B_PAWN) == 0 && polyglot_kind(W_KING) == 11 &&
              polyglot_kind(W_ROOK) == 7 && polyglot_kind(B_QUEEN) == 8);

// Whether a pawn of the side to move could take on the en-passant square: it stands on
// the rank of the pawn that made the double step, on a file beside it.
bool en_passant_possible(Square target) {
    const Square passed = side == WHITE ? target - 8 : target + 8;
    const int own_pawn = side + PAWN;
    const int file = file_of(passed);
    return (file > 0 && board[passed - 1] == own_pawn) ||
           (file < 7 && board[passed + 1] == own_pawn);
}

}  // namespace

u64 polyglot_key() {
    u64 key = 0;
    for (Square s = 0; s < 64; ++s) {
        const int kind = polyglot_kind(board[s]);
        if (kind >= 0) key ^= POLYGLOT_RANDOM[64 * kind + s];
    }
    constexpr int RIGHTS[4] = {W_CASTLE_K, W_CASTLE_Q, B_CASTLE_K, B_CASTLE_Q};
    for (int i = 0; i < 4; ++i)
        if (castle_rights[0] & RIGHTS[i]) key ^= POLYGLOT_RANDOM[CASTLING_VALUES + i];
    const Square ep = ep_square[0];
    if (ep != 0 && en_passant_possible(ep)) key ^= POLYGLOT_RANDOM[EN_PASSANT_VALUES + file_of(ep)];
    if (side == WHITE) key ^= POLYGLOT_RANDOM[WHITE_TO_MOVE_VALUE];
    return key;
}
