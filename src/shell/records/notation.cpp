#include "shell/records/notation.h"

#include <cstring>

#include "board/castling.h"
#include "board/legal.h"
#include "shell/console/messages.h"
#include "shell/settings/settings.h"

namespace {

constexpr int ANY = -1;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// File 0..7 of a file letter in either case, else ANY.
int file_letter(char c) {
    char u = upper(c);
    return u >= 'A' && u <= 'H' ? u - 'A' : ANY;
}

// Rank 0..7 of a rank digit, else ANY.
int rank_digit(char c) { return c >= '1' && c <= '8' ? c - '1' : ANY; }

// Piece type of a letter in either case, else 0. Types 0 and 4 are blanks, never letters.
int piece_letter(char c, const char* letters) {
    static constexpr int TYPES[] = {PAWN, KING, KNIGHT, BISHOP, ROOK, QUEEN};
    for (int t : TYPES)
        if (upper(c) == letters[t]) return t;
    return 0;
}

// Square of a file letter and a rank digit, else ANY.
int square_of(char file, char rank) {
    int f = file_letter(file), r = rank_digit(rank);
    return f == ANY || r == ANY ? ANY : square_at(f, r);
}

// The facts a move text states; ANY where it states nothing.
struct MoveFilter {
    int from = ANY;
    int to = ANY;
    int type = PAWN;  // moving piece type
    int promotion = ANY;
    int captured = ANY;  // captured piece type
    int from_rank = ANY;
    int from_file = ANY;
};

bool matches(Move m, const MoveFilter& f) {
    return (f.from == ANY || move_from(m) == f.from) && (f.to == ANY || move_to(m) == f.to) &&
           (f.type == ANY || type_of(move_piece(m)) == f.type) &&
           (f.promotion == ANY || move_promotion(m) == f.promotion) &&
           (f.captured == ANY || type_of(move_captured(m)) == f.captured) &&
           (f.from_rank == ANY || rank_of(move_from(m)) == f.from_rank) &&
           (f.from_file == ANY || file_of(move_from(m)) == f.from_file);
}

bool has_pawn_capture(const MoveSlot* list, int count, int from_file, int to) {
    for (int i = 0; i < count; ++i) {
        Move m = list[i].move;
        if (type_of(move_piece(m)) == PAWN && move_captured(m) != 0 &&
            file_of(move_from(m)) == from_file && move_to(m) == to)
            return true;
    }
    return false;
}

int first_of_kind(const MoveSlot* list, int count, int kind) {
    for (int i = 0; i < count; ++i)
        if (move_kind(list[i].move) == kind) return int(list[i].move);
    return ANY;
}

// Chess960 castling in coordinates, the king taking its own rook (e1h1): the castling move
// of the list whose king stands on from and whose rook on to, or ANY.
int castling_by_rook_square(const char* word, int length, const MoveSlot* list, int count) {
    if (length != 4) return ANY;
    const int from = square_of(word[0], word[1]), to = square_of(word[2], word[3]);
    if (from == ANY || to == ANY) return ANY;
    for (int i = 0; i < count; ++i) {
        const Move m = list[i].move;
        const int kind = move_kind(m);
        if ((kind == KIND_CASTLE_KING || kind == KIND_CASTLE_QUEEN) && move_from(m) == from &&
            castling_squares.rook_from[castle_index_of(m)] == to)
            return int(m);
    }
    return ANY;
}

// Castling written with O, o or 0: the king-side or the queen-side castling move of the
// list, or ANY when the word is no castling or the list has no such move. Sets
// *too_many when the word holds more than six of these characters.
int castling_move(const char* word, int length, const MoveSlot* list, int count, bool* too_many) {
    char seen[8];
    int n = 0;
    for (int i = 0; i < length; ++i) {
        char c = word[i] == 'O' ? 'o' : word[i];
        if (c != 'o' && c != '0') continue;
        if (n == 6) {
            *too_many = true;
            return ANY;
        }
        seen[n++] = c;
    }
    seen[n] = '\0';
    if (std::strcmp(seen, "oo") == 0 || std::strcmp(seen, "00") == 0)
        return first_of_kind(list, count, KIND_CASTLE_KING);
    if (std::strcmp(seen, "ooo") == 0 || std::strcmp(seen, "000") == 0)
        return first_of_kind(list, count, KIND_CASTLE_QUEEN);
    return ANY;
}

// Fills the filter from the significant characters c[0..] of a word by their shape:
// the pattern number has one bit per character, 1 for a letter and 0 for a digit,
// first character highest. False when the word has no shape of a move.
bool read_shape(const char* c, int pattern, const char* letters, const MoveSlot* list, int count,
                MoveFilter& f) {
    auto piece = [&](char ch) { return piece_letter(ch, letters); };
    switch (pattern) {
        case 2:  // e4
            f.to = square_of(c[0], c[1]);
            return f.to != ANY;
        case 3:  // NxB, PxP
            f.type = piece(c[0]);
            f.captured = piece(c[1]);
            return f.type != 0 && f.captured != 0;
        case 5:  // e8=Q, or N1xB
            if (square_of(c[0], c[1]) != ANY && piece(c[2]) != 0) {
                f.to = square_of(c[0], c[1]);
                f.type = ANY;
                f.promotion = piece(c[2]);
                return true;
            }
            f.type = piece(c[0]);
            f.from_rank = rank_digit(c[1]);
            f.captured = piece(c[2]);
            return f.type != 0 && f.captured != 0;
        case 6:  // Nf3, exd5, and bc4 as a pawn capture when there is one
            f.to = square_of(c[1], c[2]);
            if (f.to == ANY) return false;
            if (is_upper(c[0]) && is_lower(c[1]) && piece(c[0]) != 0) {
                f.type = piece(c[0]);
                return true;
            }
            if (file_letter(c[0]) != ANY &&
                has_pawn_capture(list, count, file_letter(c[0]), f.to)) {
                f.from_file = file_letter(c[0]);
                return true;
            }
            f.type = piece(c[0]);
            return f.type != 0;
        case 7:  // NbxB
            f.type = piece(c[0]);
            f.from_file = file_letter(c[1]);
            f.captured = piece(c[2]);
            return f.type != 0 && f.from_file != ANY && f.captured != 0;
        case 10:  // N1f3, or e2e4
            f.to = square_of(c[2], c[3]);
            if (f.to == ANY) return false;
            if (is_upper(c[0]) && is_lower(c[2]) && piece(c[0]) != 0) {
                f.type = piece(c[0]);
                f.from_rank = rank_digit(c[1]);
                return true;
            }
            if (square_of(c[0], c[1]) != ANY) {
                f.from = square_of(c[0], c[1]);
                f.type = ANY;
                return true;
            }
            f.type = piece(c[0]);
            f.from_rank = rank_digit(c[1]);
            return f.type != 0;
        case 13:  // exd8=Q
            f.from_file = file_letter(c[0]);
            f.to = square_of(c[1], c[2]);
            f.promotion = piece(c[3]);
            f.type = ANY;
            return f.from_file != ANY && f.to != ANY && f.promotion != 0;
        case 14:  // Nbd2
            f.type = piece(c[0]);
            f.from_file = file_letter(c[1]);
            f.to = square_of(c[2], c[3]);
            return f.type != 0 && f.from_file != ANY && f.to != ANY;
        case 21:  // e7e8q
            f.from = square_of(c[0], c[1]);
            f.to = square_of(c[2], c[3]);
            f.promotion = piece(c[4]);
            f.type = ANY;
            return f.from != ANY && f.to != ANY && f.promotion != 0;
        case 26:  // Ng1f3
            f.type = piece(c[0]);
            f.from = square_of(c[1], c[2]);
            f.to = square_of(c[3], c[4]);
            return f.type != 0 && f.from != ANY && f.to != ANY;
        case 53:  // Pe7e8Q
            f.type = piece(c[0]);
            f.from = square_of(c[1], c[2]);
            f.to = square_of(c[3], c[4]);
            f.promotion = piece(c[5]);
            return f.type != 0 && f.from != ANY && f.to != ANY && f.promotion != 0;
        default:
            return false;
    }
}

// Pads a text with blanks to a width and ends it.
void pad(char* text, char* end, int width) {
    while (end < text + width) *end++ = ' ';
    *end = '\0';
}

bool is_capture(Move m) { return move_captured(m) != 0; }

// Appends the from-file letter and "x" for a pawn capture.
char* pawn_capture_prefix(Move m, char* p) {
    if (is_capture(m)) {
        *p++ = char('a' + file_of(move_from(m)));
        *p++ = 'x';
    }
    return p;
}

char promotion_letter(Move m) { return piece_letters[move_promotion(m)]; }

}  // namespace

int parse_move(const char* text, const MoveSlot* list, int count) {
    // The protocol's moves are language-neutral: a front end writes e7e8q in any language.
    return parse_move(text, list, count, xboard_mode ? ENGLISH_LETTERS : piece_letters);
}

int parse_move(const char* text, const MoveSlot* list, int count, const char* letters) {
    while (is_space(*text)) ++text;
    if (*text == '\0') return PARSE_NOT_A_MOVE;
    int length = 0;
    while (text[length] != '\0' && !is_space(text[length])) ++length;

    bool too_many = false;
    int castle = castling_move(text, length, list, count, &too_many);
    if (too_many) return PARSE_NOT_A_MOVE;
    if (castle != ANY) return castle;
    if (chess960) {
        castle = castling_by_rook_square(text, length, list, count);
        if (castle != ANY) return castle;
    }

    // Keep the piece letters, rank digits and file letters; drop x, -, =, +, # and the like.
    char kept[7];
    int n = 0;
    int pattern = 0;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        bool digit = rank_digit(c) != ANY;
        if (!digit && file_letter(c) == ANY && piece_letter(c, letters) == 0) continue;
        if (n == 6) return PARSE_NOT_A_MOVE;
        kept[n++] = c;
        pattern = pattern * 2 + (digit ? 0 : 1);
    }
    // Every shape begins with a letter; a leading digit fits none of them.
    if (n == 0 || rank_digit(kept[0]) != ANY) return PARSE_NOT_A_MOVE;

    MoveFilter filter;
    if (!read_shape(kept, pattern, letters, list, count, filter)) return PARSE_NOT_A_MOVE;
    if (count <= 0) return PARSE_NO_MATCH;

    int found = ANY;
    for (int i = 0; i < count; ++i) {
        if (!matches(list[i].move, filter)) continue;
        // In Chess960 the king's own steps are never castling, which has its own forms.
        if (chess960 && (move_kind(list[i].move) == KIND_CASTLE_KING ||
                         move_kind(list[i].move) == KIND_CASTLE_QUEEN))
            continue;
        if (found != ANY) return PARSE_AMBIGUOUS;
        found = int(list[i].move);
    }
    return found == ANY ? PARSE_NO_MATCH : found;
}

char* square_text(Square sq, char* out) {
    *out++ = char('a' + file_of(sq));
    *out++ = char('1' + rank_of(sq));
    return out;
}

Square square_from_text(const char* text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
    return square_at(text[0] - 'a', text[1] - '1');
}

const char* move_to_coord(Move m) {
    static char text[8];
    const int kind = move_kind(m);
    if (chess960 && m != 0 && (kind == KIND_CASTLE_KING || kind == KIND_CASTLE_QUEEN)) {
        // A front end in xboard mode reads O-O and O-O-O; UCI the king taking its rook.
        if (xboard_mode)
            std::strcpy(text, kind == KIND_CASTLE_KING ? "O-O" : "O-O-O");
        else
            *square_text(castling_squares.rook_from[castle_index_of(m)],
                         square_text(move_from(m), text)) = '\0';
        return text;
    }
    char* p = square_text(move_to(m), square_text(move_from(m), text));
    if (move_kind(m) == KIND_PROMOTION) *p++ = ENGLISH_LETTERS[move_promotion(m)] - 'A' + 'a';
    *p = '\0';
    return text;
}

const char* move_to_san(Move m, bool disambiguate) {
    static char text[16];
    char* p = text;
    const int kind = move_kind(m);
    if (m == 0) {
        std::strcpy(text, "Null");
        return text;
    }
    if (kind == KIND_PROMOTION) {
        p = square_text(move_to(m), pawn_capture_prefix(m, p));
        *p++ = '=';
        *p++ = promotion_letter(m);
    } else if (kind == KIND_CASTLE_KING || kind == KIND_CASTLE_QUEEN) {
        std::strcpy(text, kind == KIND_CASTLE_KING ? "O-O" : "O-O-O");
        return text;
    } else if (type_of(move_piece(m)) == PAWN) {
        p = square_text(move_to(m), pawn_capture_prefix(m, p));
    } else {
        *p++ = piece_letters[type_of(move_piece(m))];
        if (disambiguate) {
            // Other moves of the same kind of man to the same square decide what to add.
            int same = 0, same_file = 0, same_rank = 0;
            for (int i = 0; i < root_move_count; ++i) {
                Move o = root_moves[i].move;
                if (type_of(move_piece(o)) != type_of(move_piece(m)) || move_to(o) != move_to(m) ||
                    move_kind(o) == KIND_CASTLE_KING || move_kind(o) == KIND_CASTLE_QUEEN)
                    continue;
                ++same;
                same_file += file_of(move_from(o)) == file_of(move_from(m));
                same_rank += rank_of(move_from(o)) == rank_of(move_from(m));
            }
            if (same > 1) {
                if (same_file == 1) {
                    *p++ = char('a' + file_of(move_from(m)));
                } else if (same_rank == 1) {
                    *p++ = char('1' + rank_of(move_from(m)));
                } else {
                    // Neither file nor rank tells it apart: the whole move, no check sign.
                    p = square_text(move_from(m), p);
                    *p++ = is_capture(m) ? 'x' : '-';
                    p = square_text(move_to(m), p);
                    *p = '\0';
                    return text;
                }
            }
        }
        if (is_capture(m)) *p++ = 'x';
        p = square_text(move_to(m), p);
        if (m & root_mv_mate)
            *p++ = '#';
        else if (m & root_mv_check)
            *p++ = '+';
    }
    *p = '\0';
    return text;
}

namespace {

// Writes "Null" for the null move and the castling texts; returns the end of the text,
// or nullptr (nothing written) for any other move.
char* null_or_castle_text(Move m, char* p) {
    const int kind = move_kind(m);
    const char* text = m == 0                      ? "Null"
                       : kind == KIND_CASTLE_KING  ? "O-O"
                       : kind == KIND_CASTLE_QUEEN ? "O-O-O"
                                                   : nullptr;
    if (!text) return nullptr;
    std::strcpy(p, text);
    return p + std::strlen(text);
}

}  // namespace

const char* move_short(Move m) {
    static char text[8];
    char* p = text;
    const int kind = move_kind(m);
    if (char* end = null_or_castle_text(m, p)) {
        p = end;
    } else if (kind == KIND_PROMOTION) {
        p = square_text(move_to(m), pawn_capture_prefix(m, p));
        *p++ = promotion_letter(m);
    } else if (type_of(move_piece(m)) == PAWN) {
        p = square_text(move_to(m), pawn_capture_prefix(m, p));
    } else {
        *p++ = piece_letters[type_of(move_piece(m))];
        if (is_capture(m)) *p++ = 'x';
        p = square_text(move_to(m), p);
    }
    pad(text, p, 5);
    return text;
}

const char* move_long(Move m) {
    static char text[8];
    char* p = text;
    const int kind = move_kind(m);
    if (char* end = null_or_castle_text(m, p)) {
        p = end;
    } else {
        if (type_of(move_piece(m)) != PAWN) *p++ = piece_letters[type_of(move_piece(m))];
        p = square_text(move_from(m), p);
        *p++ = is_capture(m) ? 'x' : '-';
        p = square_text(move_to(m), p);
        if (kind == KIND_PROMOTION) *p++ = promotion_letter(m);
    }
    pad(text, p, 6);
    return text;
}
