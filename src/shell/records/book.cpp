#include "shell/records/book.h"

#include <cstring>
#include <ctime>

#include "board/position.h"
#include "board/zobrist.h"
#include "shell/records/notation.h"

namespace {

// Book code per engine piece code (rooks that may castle are told apart separately); a
// white piece's code is also the book's promotion code of its type.
constexpr u8 BOOK_CODE[16] = {0, BOOK_PAWN,       BOOK_KING,     BOOK_KNIGHT,
                              0, BOOK_BISHOP,     BOOK_ROOK,     BOOK_QUEEN,
                              0, BOOK_PAWN + 8,   BOOK_KING + 8, BOOK_KNIGHT + 8,
                              0, BOOK_BISHOP + 8, BOOK_ROOK + 8, BOOK_QUEEN + 8};

// Where a rook stands while it still has its castling right.
struct CastleRook {
    Square square;
    int code;
    int right;
};
constexpr CastleRook CASTLE_ROOKS[4] = {{0, W_ROOK, W_CASTLE_Q},
                                        {7, W_ROOK, W_CASTLE_K},
                                        {56, B_ROOK, B_CASTLE_Q},
                                        {63, B_ROOK, B_CASTLE_K}};

bool is_ep_square(int s) { return s >= 16 && s <= 47; }

OpeningBook make_opening_book() {
    OpeningBook book{};
    book.count = i32(book_table[0].key & 0xffffffffu);
    book.min_men = book_table[0].moves[0];
    return book;
}

// A linear congruential generator with the classic constants; bits 16..30 of the state
// are the result, so it gives 0..32767.
u32 random_state = u32(std::time(nullptr));

// Copies a record into the working copy; its move list ends at the first 0.
void take_record(const BookRecord& record) {
    opening_book.entry_key = record.key;
    opening_book.move_count = 0;
    for (int i = 0; i < BOOK_MAX_MOVES; ++i) {
        opening_book.weights[i] = record.weights[i];
        opening_book.moves[i] = record.moves[i];
    }
    while (opening_book.move_count < BOOK_MAX_MOVES &&
           opening_book.moves[opening_book.move_count] != 0)
        ++opening_book.move_count;
}

BookMove mirror_move(BookMove m) {
    return make_book_move(mirror_square(book_move_from(m)), mirror_square(book_move_to(m)),
                          book_move_promotion(m));
}

// The letters of the promotion codes 2..5.
constexpr const char* PROMOTION_LETTERS = "NBRQ";

}  // namespace

OpeningBook opening_book = make_opening_book();
BookMove book_forced_move = 0;

void book_seed(unsigned seed) { random_state = seed; }

int book_random() {
    random_state = random_state * 1103515245u + 12345u;
    return int((random_state >> 16) & 0x7fff);
}

BookMove to_book_move(Move m) {
    return make_book_move(move_from(m), move_to(m), BOOK_CODE[move_promotion(m)]);
}

const char* book_move_text(BookMove m) {
    static char text[6];
    char* p = square_text(book_move_to(m), square_text(book_move_from(m), text));
    const int promotion = book_move_promotion(m);
    if (promotion >= BOOK_KNIGHT && promotion <= BOOK_QUEEN)
        *p++ = PROMOTION_LETTERS[promotion - BOOK_KNIGHT];
    *p = 0;
    return text;
}

BookMove book_move_from_text(const char* text) {
    const Square from = square_from_text(text);
    const Square to = from == NO_SQUARE ? NO_SQUARE : square_from_text(text + 2);
    if (to == NO_SQUARE) return 0;
    const char* letter = text[4] ? std::strchr(PROMOTION_LETTERS, text[4]) : nullptr;
    return make_book_move(from, to, letter ? BOOK_KNIGHT + int(letter - PROMOTION_LETTERS) : 0);
}

Square mirror_square(Square s) { return (7 - rank_of(s)) * 8 + file_of(s); }

BookView build_book_view() {
    BookView view{};
    for (Square s = 0; s < 64; ++s) view.bytes[s] = BOOK_CODE[board[s]];
    for (const CastleRook& rook : CASTLE_ROOKS)
        if (board[rook.square] == rook.code && (castle_rights[0] & rook.right))
            view.bytes[rook.square] = BOOK_CASTLE_ROOK + (rook.code & 8);
    view.bytes[BOOK_SIDE_BYTE] = u8(side);
    view.bytes[BOOK_EP_BYTE] = u8(ep_square[0]);
    return view;
}

u64 book_key(const BookView& view) {
    u64 key = 0;
    for (Square s = 0; s < 64; ++s)
        if (view.bytes[s]) key ^= zobrist[(view.bytes[s] & 15) * 64 + s];
    if (view.bytes[BOOK_SIDE_BYTE]) key ^= zobrist[BOOK_SIDE_KEY];
    if (is_ep_square(view.bytes[BOOK_EP_BYTE])) key ^= zobrist[view.bytes[BOOK_EP_BYTE]];
    return key;
}

BookView mirror_view(const BookView& view) {
    BookView mirrored{};
    for (Square s = 0; s < 64; ++s)
        if (view.bytes[s]) mirrored.bytes[mirror_square(s)] = u8(view.bytes[s] ^ 8);
    mirrored.bytes[BOOK_SIDE_BYTE] = view.bytes[BOOK_SIDE_BYTE] == 0 ? 1 : 0;
    int ep = view.bytes[BOOK_EP_BYTE];
    mirrored.bytes[BOOK_EP_BYTE] = is_ep_square(ep) ? u8(mirror_square(ep)) : 0;
    return mirrored;
}

// The keys are sorted: guess the place from the key's top bits, widen the range by
// doubling steps until it holds the key, then bisect.
int book_find(u64 k) {
    const int n = opening_book.count;
    if (n < 1) return 0;
    auto key = [](int i) { return book_table[i].key; };
    const int b = n / 256;
    float fraction = float(k >> 33) / 2147483648.0f;
    int g = b + int(float(n) * fraction) + 1;
    if (g > n) g = n;
    int d = 2 * b + 2;
    int e = g <= d ? 1 : g - d;
    int lo, hi;
    if (k < key(e)) {
        for (;;) {
            lo = e - d;
            if (lo < 1) {
                lo = 1;
                break;
            }
            if (k >= key(lo)) break;
            d *= 2;
            e = lo;
        }
    } else {
        lo = e;
        e = g;
        d = b + 1;
    }
    if (key(e) < k) {
        lo = e;
        hi = n;
        for (;;) {
            d *= 2;
            int i = lo + d;
            if (i > n) break;
            if (key(i) >= k) {
                hi = i;
                break;
            }
            lo = i;
        }
    } else {
        hi = e;
    }
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (k < key(mid))
            hi = mid - 1;
        else if (k == key(mid))
            return mid;
        else
            lo = mid + 1;
    }
    return 0;
}

namespace {

// Fills the probe's working copy with the record of the view (or of the mirrored view,
// its moves mirrored back); returns the number of moves: 0 when neither is in the book,
// and, with the copy untouched, when the board has too few men.
int book_lookup(const BookView& view) {
    int men = 0;
    for (Square s = 0; s < 64; ++s) {
        if (view.bytes[s] > 15) return 0;
        if (view.bytes[s]) ++men;
    }
    if (men < opening_book.min_men) return 0;
    opening_book.move_count = 0;
    opening_book.mirrored = 0;
    if (int found = book_find(book_key(view))) {
        take_record(book_table[found]);
    } else if (int found_mirrored = book_find(book_key(mirror_view(view)))) {
        opening_book.mirrored = 1;
        take_record(book_table[found_mirrored]);
        for (int i = 0; i < opening_book.move_count; ++i)
            opening_book.moves[i] = mirror_move(opening_book.moves[i]);
    }
    return opening_book.move_count;
}

}  // namespace

int book_candidates(const BookView& view, BookMove* moves, int* weights) {
    const int count = book_lookup(view);
    for (int i = 0; i < count; ++i) {
        moves[i] = opening_book.moves[i];
        weights[i] = opening_book.weights[i];
    }
    return count;
}

BookMove book_probe(const BookView& view) {
    if (book_forced_move) return book_forced_move;
    if (book_lookup(view) == 0) return 0;
    int r = book_random() % 100, sum = 0;
    for (int i = 0; i < opening_book.move_count; ++i) {
        sum += opening_book.weights[i];
        if (r < sum) return opening_book.moves[i];
    }
    return 0;
}
