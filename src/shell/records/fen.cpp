#include "shell/records/fen.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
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
    CastlingSquares castling = STANDARD_CASTLING;
    bool chess960 = false;  // the castling field was read as Chess960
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

// The castling field read: the rights, and where their kings and rooks stand.
struct CastlingField {
    int rights = 0;
    CastlingSquares squares = STANDARD_CASTLING;
    bool chess960 = false;  // read as Chess960
};

// A castling field's reader's results besides a failure message.
constexpr int FIELD_READ = -1;       // NO_FAILURE: the later fields follow
constexpr int LAST_FIELD_READ = -2;  // the text ended in the field: no field follows

bool is_file_letter(char c) { return (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h'); }

// The standard reading: each right granted only where its king and rook stand at home,
// a file letter only as the corner rook's own name (H, A, h, a). The end of the text (or
// any white space but the blank) within the field ends the reading: then every right the
// men allow is granted and no field follows.
int read_standard_castling(const char*& p, CastlingField& field) {
    const int possible = possible_rights();
    for (;; ++p) {
        const char c = *p;
        if (c == ' ') return FIELD_READ;
        if (c == '\0' || is_space(c)) {
            field.rights = possible;
            return LAST_FIELD_READ;
        }
        int right = castling_right_of_letter(c);
        if (right != 0) {
            field.rights |= possible & right;
            continue;
        }
        right = c == 'H'   ? W_CASTLE_K
                : c == 'A' ? W_CASTLE_Q
                : c == 'h' ? B_CASTLE_K
                : c == 'a' ? B_CASTLE_Q
                           : 0;
        // Any other rook file names a right only Chess960 has.
        if (right == 0 || !(possible & right)) return MSG_BAD_CASTLING;
        field.rights |= right;
    }
}

// The Chess960 reading: K, Q, k, q name the outermost rook on that side of the king (as
// X-FEN writes them), a file letter the rook on that file (as Shredder-FEN does); the
// king must stand on its first rank with that rook on the same rank.
int read_chess960_castling(const char*& p, CastlingField& field) {
    field.chess960 = true;
    for (;; ++p) {
        const char c = *p;
        if (c == ' ' || is_space(c)) return FIELD_READ;
        if (c == '\0') return LAST_FIELD_READ;
        const bool white = (c >= 'A' && c <= 'Z');
        if (!castling_right_of_letter(c) && !is_file_letter(c)) return MSG_BAD_CASTLING;
        const int colour = white ? WHITE : BLACK;
        const int home_rank = white ? 0 : 7;
        Square king = -1;
        for (int f = 0; f < 8; ++f)
            if (parsed_board[square_at(f, home_rank)] == colour + KING)
                king = square_at(f, home_rank);
        if (king < 0) return MSG_BAD_CASTLING;
        const int rook_code = colour + ROOK;
        Square rook = -1;
        if (c == 'K' || c == 'k') {
            for (int f = 7; f > file_of(king) && rook < 0; --f)
                if (parsed_board[square_at(f, home_rank)] == rook_code)
                    rook = square_at(f, home_rank);
        } else if (c == 'Q' || c == 'q') {
            for (int f = 0; f < file_of(king) && rook < 0; ++f)
                if (parsed_board[square_at(f, home_rank)] == rook_code)
                    rook = square_at(f, home_rank);
        } else {
            const Square named = square_at(white ? c - 'A' : c - 'a', home_rank);
            if (parsed_board[named] == rook_code && named != king) rook = named;
        }
        if (rook < 0) return MSG_BAD_CASTLING;
        const int index = castle_index(colour, file_of(rook) > file_of(king));
        const int right = W_CASTLE_K << index;
        // Two letters may not name two rooks for one right.
        if ((field.rights & right) && field.squares.rook_from[index] != rook)
            return MSG_BAD_CASTLING;
        field.rights |= right;
        field.squares.rook_from[index] = rook;
        field.squares.king_from[colour >> 3] = king;
    }
}

// How the castling field is read: as standard chess, as Chess960, or (for counting move
// trees) as Chess960 only where the standard reading refuses it or drops a right that
// Chess960 grants.
enum CastlingReading { STANDARD_READING, CHESS960_READING, EITHER_READING };

int read_castling(const char*& p, CastlingField& field, CastlingReading reading) {
    field.chess960 = reading == CHESS960_READING;
    if (empty_field(p)) return FIELD_READ;
    if (reading == STANDARD_READING) return read_standard_castling(p, field);
    if (reading == CHESS960_READING) return read_chess960_castling(p, field);
    const char* standard_end = p;
    CastlingField standard;
    const int standard_result = read_standard_castling(standard_end, standard);
    CastlingField general;
    const int general_result = read_chess960_castling(p, general);
    const bool general_read = general_result == FIELD_READ || general_result == LAST_FIELD_READ;
    const bool standard_read = standard_result == FIELD_READ || standard_result == LAST_FIELD_READ;
    if (general_read && (!standard_read || (general.rights & ~standard.rights) != 0)) {
        field = general;
        return general_result;
    }
    p = standard_end;
    field = standard;
    return standard_result;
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
int read_fields(const char* p, FenFields& fields, CastlingReading reading) {
    if (int failure = read_placement(p); failure != NO_FAILURE) return failure;
    if (int failure = read_side(p, fields.side); failure != NO_FAILURE) return failure;
    CastlingField castling;
    const int castling_result = read_castling(p, castling, reading);
    if (castling_result >= 0) return castling_result;
    fields.castle_rights = castling.rights;
    fields.castling = castling.squares;
    fields.chess960 = castling.chess960;
    if (castling_result == LAST_FIELD_READ) return NO_FAILURE;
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
    set_castling_squares(fields.castling);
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

CastlingReading reading_of_the_variant() { return chess960 ? CHESS960_READING : STANDARD_READING; }

int set_up(const char* text, bool refuse_game_over, CastlingReading reading) {
    FenFields fields;
    int failure = read_fields(text, fields, reading);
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
        set_up(START_FEN, true, reading_of_the_variant());
        return 0;
    }
    if (reading == EITHER_READING) chess960 = fields.chess960;
    best_score = 0;
    tt_clear();
    clear_history();
    clear_killers();
    begin_game_record();
    return 1;
}

// The letter of a castling right as X-FEN writes it: K, Q, k or q for the outermost rook on
// its side of the king (always so in standard chess), the rook's file letter otherwise.
char castling_letter(int index) {
    const int colour = index >= 2 ? BLACK : WHITE;
    const Square rook = castling_squares.rook_from[index];
    const Square king = castling_squares.king_from[colour >> 3];
    const int step = file_of(rook) > file_of(king) ? 1 : -1;
    bool outermost = true;
    for (int f = file_of(rook) + step; f >= 0 && f < 8; f += step)
        if (board[square_at(f, rank_of(rook))] == colour + ROOK) outermost = false;
    const char letter = outermost ? "KQ"[index & 1] : char('A' + file_of(rook));
    return colour == BLACK ? char(letter - 'A' + 'a') : letter;
}

}  // namespace

int set_position(const char* text) { return set_up(text, true, reading_of_the_variant()); }

int set_game_position(const char* text) { return set_up(text, false, reading_of_the_variant()); }

int set_counting_position(const char* text) { return set_up(text, false, EITHER_READING); }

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
    for (int index = 0; index < 4; ++index)
        if (castle_rights[0] & (W_CASTLE_K << index)) *p++ = castling_letter(index);
    if (castle_rights[0] == 0) *p++ = '-';
    *p++ = ' ';
    if (ep_square[0])
        p = square_text(ep_square[0], p);
    else
        *p++ = '-';
    std::snprintf(p, sizeof text - (p - text), " %d %d", fifty[0], move_number);
    return text;
}
