#include "shell/fen.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/position.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_stack.h"
#include "search/tt.h"
#include "shell/loop_state.h"
#include "shell/messages.h"

char fen_error[128];

namespace {

// The piece placement parsed from the text, before it is put on the board.
int parsed_board[64];

int piece_code_of_letter(char c) {
    switch (c) {
        case 'P':
            return W_PAWN;
        case 'K':
            return W_KING;
        case 'N':
            return W_KNIGHT;
        case 'B':
            return W_BISHOP;
        case 'R':
            return W_ROOK;
        case 'Q':
            return W_QUEEN;
        case 'p':
            return B_PAWN;
        case 'k':
            return B_KING;
        case 'n':
            return B_KNIGHT;
        case 'b':
            return B_BISHOP;
        case 'r':
            return B_ROOK;
        case 'q':
            return B_QUEEN;
        default:
            return ESQ;
    }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the piece placement; returns the failure message or -1, and leaves *pos on the
// blank that ends the field.
int read_placement(const char* text, int* pos) {
    std::memset(parsed_board, 0, sizeof parsed_board);
    int rank = 7, file = 0, i = 0;
    for (;; ++i) {
        char c = text[i];
        if (c == '\0' || c == '\n') return MSG_INCOMPLETE_FEN;
        if (c == ' ') break;
        if (c == '/') {
            if (rank >= 0) rank -= 1;
            file = 0;
        } else if (c >= '0' && c <= '8') {
            if (file <= 8) file += c - '0';  // beyond the h-file it no longer matters how far
        } else {
            if (rank < 0 || file > 7) return MSG_BAD_RANK_FILE;
            int code = piece_code_of_letter(c);
            if (code == ESQ) return MSG_UNRECOGNIZED_PIECE;
            parsed_board[square_at(file, rank)] = code;
            file += 1;
        }
    }
    *pos = i;
    return -1;
}

// Castling rights whose king and rook stand on their home squares.
int possible_rights() {
    int rights = 0;
    if (parsed_board[4] == W_KING) {
        if (parsed_board[7] == W_ROOK) rights |= W_CASTLE_K;
        if (parsed_board[0] == W_ROOK) rights |= W_CASTLE_Q;
    }
    if (parsed_board[60] == B_KING) {
        if (parsed_board[63] == B_ROOK) rights |= B_CASTLE_K;
        if (parsed_board[56] == B_ROOK) rights |= B_CASTLE_Q;
    }
    return rights;
}

// An en-passant target square is kept only if a capture there is possible.
bool ep_capture_possible(Square target, int to_move) {
    if (parsed_board[target] != ESQ) return false;
    const int rank = to_move == WHITE ? 5 : 2;
    const Square pushed = to_move == WHITE ? target - 8 : target + 8;
    const int pushed_pawn = to_move == WHITE ? B_PAWN : W_PAWN;
    const int own_pawn = to_move == WHITE ? W_PAWN : B_PAWN;
    if (rank_of(target) != rank || parsed_board[pushed] != pushed_pawn) return false;
    return (file_of(pushed) > 0 && parsed_board[pushed - 1] == own_pawn) ||
           (file_of(pushed) < 7 && parsed_board[pushed + 1] == own_pawn);
}

// Exactly one king per side; no more men than eight pawns and their promotions allow.
int count_test(const int* squares) {
    auto count_of = [squares](int code) {
        int n = 0;
        for (int s = 0; s < 64; ++s) n += squares[s] == code;
        return n;
    };
    if (count_of(W_KING) != 1 || count_of(B_KING) != 1) return MSG_ONE_KING;
    for (int colour : {WHITE, BLACK}) {
        auto excess = [&](int type, int normal) {
            int n = count_of(colour + type);
            return n > normal ? n - normal : 0;
        };
        int men = count_of(colour + PAWN) + excess(KNIGHT, 2) + excess(BISHOP, 2) +
                  excess(ROOK, 2) + excess(QUEEN, 1);
        if (men > 8) return MSG_TOO_MANY_MEN;
    }
    // A pawn on the first or last rank has no legal place; generators and evaluation
    // would step off the board from there.
    for (int f = 0; f < 8; ++f) {
        int low = squares[square_at(f, 0)], high = squares[square_at(f, 7)];
        if (type_of(low) == PAWN || type_of(high) == PAWN) return MSG_NO_PAWNS_FIRST_RANK;
    }
    return -1;
}

void fail_with(int message_index) {
    std::snprintf(fen_error, sizeof fen_error, "%s", message(message_index));
}

// The double-pushed pawn may not shield the king of the side to move from a slider of its
// own colour along a rank or diagonal: before the push that line was open, so the side
// that pushed would have left the other king in check. Along the file the pawn blocked
// the line before its move as well, so no check was uncovered there.
bool ep_square_contradicts_pin(Square target) {
    const Square pushed = side == WHITE ? target - 8 : target + 8;
    const Square king = side == WHITE ? w_king_sq : b_king_sq;
    const int step = direction[king][pushed];
    if (step == 0 || step == 8 || step == -8) return false;
    if (occupancy() & between[king][pushed]) return false;
    return (xray_behind(pushed, king) & piece_bb[side ^ 8]) != 0;
}

int set_up(const char* text, bool refuse_game_over) {
    int i = 0;
    int failure = read_placement(text, &i);
    int to_move = WHITE, rights = 0, ep = 0, halfmoves = 0, full_moves = 1;
    if (failure < 0) {
        while (is_space(text[i])) ++i;
        char c = text[i];
        if (c == 'w' || c == 'W')
            to_move = WHITE;
        else if (c == 'b' || c == 'B')
            to_move = BLACK;
        else
            failure = MSG_BAD_ACTIVE_COLOR;
        if (c != '\0') ++i;
    }
    if (failure < 0) {
        bool more_fields = true;
        while (is_space(text[i])) ++i;
        if (text[i] == '-') {
            ++i;
        } else {
            const int possible = possible_rights();
            for (;; ++i) {
                char c = text[i];
                if (c == 'K')
                    rights |= possible & W_CASTLE_K;
                else if (c == 'Q')
                    rights |= possible & W_CASTLE_Q;
                else if (c == 'k')
                    rights |= possible & B_CASTLE_K;
                else if (c == 'q')
                    rights |= possible & B_CASTLE_Q;
                else if (c == ' ')
                    break;
                else {
                    // anything else ends the text: every right the men allow
                    rights = possible;
                    more_fields = false;
                    break;
                }
            }
        }
        if (more_fields) {
            while (is_space(text[i])) ++i;
            bool counters = true;
            if (text[i] == '-') {
                ++i;
            } else if (text[i] >= 'a' && text[i] <= 'h' && text[i + 1] >= '1' &&
                       text[i + 1] <= '8') {
                Square target = square_at(text[i] - 'a', text[i + 1] - '1');
                if (ep_capture_possible(target, to_move)) ep = target;
                i += 2;
            } else {
                counters = false;
            }
            if (counters) {
                while (is_space(text[i])) ++i;
                if (is_digit(text[i])) {
                    int value = 0;
                    for (; is_digit(text[i]); ++i)
                        if (value < 100) value = value * 10 + (text[i] - '0');
                    if (value < 100) halfmoves = value;
                }
                while (is_space(text[i])) ++i;
                if (is_digit(text[i])) {
                    int value = 0;
                    for (; is_digit(text[i]) && value <= 1000; ++i)
                        value = value * 10 + (text[i] - '0');
                    full_moves = value;
                }
            }
        }
    }
    if (failure < 0) failure = count_test(parsed_board);

    if (failure < 0) {
        clear_position();
        computer_side = to_move ^ 8;
        for (Square s = 0; s < 64; ++s) {
            int code = parsed_board[s];
            if (code == ESQ) continue;
            place_piece(code, s);
            if (code == W_KING) w_king_sq = s;
            if (code == B_KING) b_king_sq = s;
        }
        side = to_move;
        move_number = full_moves;
        castle_rights[0] = rights;
        ep_square[0] = ep;
        fifty[0] = halfmoves;
        hash_key ^= state_keys[rights] ^ state_keys[ep];
        w_pieces -= 1;  // the kings were counted as pieces by place_piece
        b_pieces -= 1;
        if (side == BLACK) hash_key ^= side_key;
        const Square other_king = side == WHITE ? b_king_sq : w_king_sq;
        if (is_attacked(other_king, side))
            failure = MSG_NOT_MOVING_IN_CHECK;
        else if (ep && ep_square_contradicts_pin(ep))
            failure = MSG_BAD_EP_SQUARE;
    }
    if (failure < 0) {
        history_top = 0;
        game_history[0] = HistoryEntry{hash_key, ep_square[0], fifty[0], castle_rights[0], 0};
        generate_root_moves();
        if (root_move_count == 0 && refuse_game_over) failure = MSG_GAME_OVER;
    }
    if (failure >= 0) {
        fail_with(failure);
        set_up(START_FEN, true);
        return 0;
    }
    best_score = 0;
    tt_clear();
    clear_history();
    clear_killers();
    return 1;
}

}  // namespace

int set_position(const char* text) { return set_up(text, true); }

int set_counting_position(const char* text) { return set_up(text, false); }

int check_piece_counts() {
    int failure = count_test(board);
    if (failure < 0) return 1;
    fail_with(failure);
    return 0;
}
