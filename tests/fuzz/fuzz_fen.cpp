// set_position on arbitrary text: the result is a consistent, playable position, either
// the one the text describes or the initial position with one of the failure texts.
#include <cstring>

#include "board/castling.h"
#include "board/legal.h"
#include "board/move.h"
#include "fuzz_support.h"
#include "movegen/gen.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"
#include "shell/records/fen.h"

namespace {

const int FAILURE_TEXTS[] = {
    MSG_INCOMPLETE_FEN, MSG_BAD_RANK_FILE, MSG_UNRECOGNIZED_PIECE,  MSG_BAD_ACTIVE_COLOR,
    MSG_ONE_KING,       MSG_TOO_MANY_MEN,  MSG_NO_PAWNS_FIRST_RANK, MSG_NOT_MOVING_IN_CHECK,
    MSG_BAD_EP_SQUARE,  MSG_GAME_OVER,     MSG_BAD_CASTLING};

int start_board[64];
u64 start_key;

bool known_failure_text() {
    for (int index : FAILURE_TEXTS)
        if (std::strcmp(fen_error, message(index)) == 0) return true;
    return false;
}

// A castling right needs its king and its rook where the game's castling squares say, on
// their first rank with the rook on its side of the king; in standard chess those are the
// e-file and the corners.
bool castling_rights_fit() {
    int rights = castle_rights[0];
    if (rights < 0 || rights > 15) return false;
    for (int index = 0; index < 4; ++index) {
        if (!(rights & (W_CASTLE_K << index))) continue;
        const int colour = index >= 2 ? BLACK : WHITE;
        const Square king = castling_squares.king_from[colour >> 3];
        const Square rook = castling_squares.rook_from[index];
        if (board[king] != colour + KING || board[rook] != colour + ROOK) return false;
        if (rank_of(king) != (colour == WHITE ? 0 : 7) || rank_of(rook) != rank_of(king))
            return false;
        if ((file_of(rook) > file_of(king)) != ((index & 1) == 0)) return false;
        if (!chess960 && (king != STANDARD_CASTLING.king_from[colour >> 3] ||
                          rook != STANDARD_CASTLING.rook_from[index]))
            return false;
    }
    return true;
}

// An en-passant square is empty, behind a pawn of the side not to move that stands
// beside a pawn of the side to move.
bool en_passant_fits() {
    int ep = ep_square[0];
    if (ep == 0) return true;
    if (ep < 0 || ep > 63 || board[ep] != ESQ) return false;
    int forward = side == WHITE ? -8 : 8;
    Square pawn = ep + forward;
    int theirs = side == WHITE ? B_PAWN : W_PAWN;
    int ours = side == WHITE ? W_PAWN : B_PAWN;
    if (rank_of(ep) != (side == WHITE ? 5 : 2) || board[pawn] != theirs) return false;
    bool left = file_of(pawn) > 0 && board[pawn - 1] == ours;
    bool right = file_of(pawn) < 7 && board[pawn + 1] == ours;
    return left || right;
}

// Every legal move makes a consistent position and unmaking it restores the set-up.
void check_moves() {
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, 0);
    FUZZ_CHECK(end - list == root_move_count);
    u64 key = hash_key;
    for (MoveSlot* m = list; m != end; ++m) {
        make_move(m->move, 0);
        FUZZ_CHECK(position_is_consistent(1));
        FUZZ_CHECK(!is_attacked(side == WHITE ? b_king_sq : w_king_sq, side));
        unmake_move(m->move, 0);
        FUZZ_CHECK(hash_key == key);
    }
    FUZZ_CHECK(position_is_consistent(0));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_init_engine();
    std::memcpy(start_board, board, sizeof board);
    start_key = hash_key;
    return 0;
}

// The text read as standard chess and as Chess960.
void check_set_up(const std::string& text);

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string text = fuzz_text(data, size);
    for (bool variant : {false, true}) {
        chess960 = variant;
        check_set_up(text);
    }
    return 0;
}

void check_set_up(const std::string& text) {
    int result = set_position(text.c_str());
    FUZZ_CHECK(result == 0 || result == 1);
    const char* what = nullptr;
    if (!position_is_consistent(0, &what)) fuzz_failed(what, __FILE__, __LINE__);

    // Whatever the text, the game record starts afresh at a position with legal moves
    // where the side not to move is not in check.
    FUZZ_CHECK(history_top == 0);
    FUZZ_CHECK(game_history[0].key == hash_key);
    FUZZ_CHECK(game_history[0].ep == ep_square[0] && game_history[0].fifty == fifty[0] &&
               game_history[0].castle == castle_rights[0]);
    FUZZ_CHECK(root_move_count > 0);
    FUZZ_CHECK(!is_attacked(side == WHITE ? b_king_sq : w_king_sq, side));
    FUZZ_CHECK(computer_side == (side ^ BLACK));
    FUZZ_CHECK(castling_rights_fit());
    FUZZ_CHECK(en_passant_fits());
    FUZZ_CHECK(fifty[0] >= 0 && fifty[0] < 100);
    // Reading the move number stops once it exceeds 1000.
    FUZZ_CHECK(move_number >= 0 && move_number <= 10009);

    if (result == 0) {
        FUZZ_CHECK(known_failure_text());
        FUZZ_CHECK(std::memcmp(board, start_board, sizeof board) == 0);
        FUZZ_CHECK(hash_key == start_key && side == WHITE && move_number == 1);
    }
    check_moves();

    // The same text sets up the same position again.
    u64 key = hash_key;
    FUZZ_CHECK(set_position(text.c_str()) == result);
    FUZZ_CHECK(hash_key == key);
}
