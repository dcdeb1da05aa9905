#include "shell/records/fen.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/position.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_stack.h"
#include "search/tt.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"
#include "shell/records/game_record.h"
#include "shell/records/notation.h"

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

// A field reader's result when the field reads well.
constexpr int NO_FAILURE = -1;

// The fields of a FEN text after the piece placement, as read.
struct FenFields {
    int side = WHITE;
    int castle_rights = 0;
    Square ep_square = 0;
    int fifty = 0;
    int move_number = 1;
};

// Each field reader starts at p and leaves p after what it read.

// The piece placement, into parsed_board; the failure message or NO_FAILURE. Leaves p on
// the blank that ends the field.
int read_placement(const char*& p) {
    std::memset(parsed_board, 0, sizeof parsed_board);
    int rank = 7, file = 0;
    for (;; ++p) {
        char c = *p;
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
    return NO_FAILURE;
}

// The side to move, "w" or "b" in either case; the failure message or NO_FAILURE.
int read_side(const char*& p, int& side_to_move) {
    while (is_space(*p)) ++p;
    char c = *p;
    if (c != '\0') ++p;
    if (c == 'w' || c == 'W') {
        side_to_move = WHITE;
    } else if (c == 'b' || c == 'B') {
        side_to_move = BLACK;
    } else {
        return MSG_BAD_ACTIVE_COLOR;
    }
    return NO_FAILURE;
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

// Skips the white space before a field; true when the field is "-", which says the field
// is empty and is stepped over too.
bool empty_field(const char*& p) {
    while (is_space(*p)) ++p;
    if (*p != '-') return false;
    ++p;
    return true;
}

// The castling right a letter of the castling field names, or 0.
int castling_right_of_letter(char c) {
    switch (c) {
        case 'K':
            return W_CASTLE_K;
        case 'Q':
            return W_CASTLE_Q;
        case 'k':
            return B_CASTLE_K;
        case 'q':
            return B_CASTLE_Q;
        default:
            return 0;
    }
}

// The castling rights, each granted only where its king and rook stand at home. Any other
// character than the four letters and the blank, the end of the text among them, ends
// the reading: then every right the men allow is granted and false says that no field
// follows.
bool read_castling(const char*& p, int& rights) {
    if (empty_field(p)) return true;
    const int possible = possible_rights();
    for (;; ++p) {
        if (*p == ' ') return true;
        const int right = castling_right_of_letter(*p);
        if (right == 0) {
            rights = possible;
            return false;
        }
        rights |= possible & right;
    }
}

// The en-passant square, kept only where a capture there is possible; false when the
// field is neither "-" nor a square, and then the counters are not read.
bool read_ep_square(const char*& p, int side_to_move, Square& ep) {
    if (empty_field(p)) return true;
    const Square target = square_from_text(p);
    if (target == NO_SQUARE) return false;
    if (ep_capture_possible(target, side_to_move)) ep = target;
    p += 2;
    return true;
}

// The halfmove clock (kept only below 100) and the move number (reading stops once it
// exceeds 1000); a counter that is not there keeps its default.
void read_counters(const char*& p, int& halfmoves, int& move_count) {
    while (is_space(*p)) ++p;
    if (is_digit(*p)) {
        int value = 0;
        for (; is_digit(*p); ++p)
            if (value < 100) value = value * 10 + (*p - '0');
        if (value < 100) halfmoves = value;
    }
    while (is_space(*p)) ++p;
    if (is_digit(*p)) {
        int value = 0;
        for (; is_digit(*p) && value <= 1000; ++p) value = value * 10 + (*p - '0');
        move_count = value;
    }
}

// The fields in their order; the first failure ends the reading, and a field that ends
// the text leaves the later ones at their defaults.
int read_fields(const char* p, FenFields& fields) {
    if (int failure = read_placement(p); failure != NO_FAILURE) return failure;
    if (int failure = read_side(p, fields.side); failure != NO_FAILURE) return failure;
    if (!read_castling(p, fields.castle_rights)) return NO_FAILURE;
    if (!read_ep_square(p, fields.side, fields.ep_square)) return NO_FAILURE;
    read_counters(p, fields.fifty, fields.move_number);
    return NO_FAILURE;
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
    return NO_FAILURE;
}

// Puts parsed_board and the fields on the board as the game position, with every derived
// field and the keys.
void put_on_board(const FenFields& fields) {
    computer_side = fields.side ^ 8;
    put_position(parsed_board, fields.side, fields.castle_rights, fields.ep_square, fields.fifty);
    move_number = fields.move_number;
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
    FenFields fields;
    int failure = read_fields(text, fields);
    if (failure == NO_FAILURE) failure = count_test(parsed_board);
    if (failure == NO_FAILURE) {
        put_on_board(fields);
        const Square other_king = side == WHITE ? b_king_sq : w_king_sq;
        if (is_attacked(other_king, side))
            failure = MSG_NOT_MOVING_IN_CHECK;
        else if (ep_square[0] && ep_square_contradicts_pin(ep_square[0]))
            failure = MSG_BAD_EP_SQUARE;
    }
    if (failure == NO_FAILURE) {
        start_game_record();
        generate_root_moves();
        if (root_move_count == 0 && refuse_game_over) failure = MSG_GAME_OVER;
    }
    if (failure != NO_FAILURE) {
        fail_with(failure);
        set_up(START_FEN, true);
        return 0;
    }
    best_score = 0;
    tt_clear();
    clear_history();
    clear_killers();
    begin_game_record();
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

const char* fen_of_position() {
    static char text[128];
    char* p = text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int code = board[square_at(file, rank)];
            if (code == ESQ) {
                ++empty;
                continue;
            }
            if (empty) *p++ = char('0' + empty);
            empty = 0;
            const char letter = ENGLISH_LETTERS[type_of(code)];
            *p++ = colour_of(code) == BLACK ? char(letter - 'A' + 'a') : letter;
        }
        if (empty) *p++ = char('0' + empty);
        if (rank > 0) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = side == WHITE ? 'w' : 'b';
    *p++ = ' ';
    for (char letter : {'K', 'Q', 'k', 'q'})
        if (castle_rights[0] & castling_right_of_letter(letter)) *p++ = letter;
    if (castle_rights[0] == 0) *p++ = '-';
    *p++ = ' ';
    if (ep_square[0])
        p = square_text(ep_square[0], p);
    else
        *p++ = '-';
    std::snprintf(p, sizeof text - (p - text), " %d %d", fifty[0], move_number);
    return text;
}
