// parse_move on arbitrary text against the legal moves of a position chosen by the
// input's first byte, in the language chosen by its second: the result is one of the
// error codes or a move of the list, and the writers' texts of that move read back as it.
#include <cstring>

#include "board/legal.h"
#include "fuzz_support.h"
#include "shell/console/messages.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"

namespace {

// Positions where the notations meet their hard cases: castling both ways, en passant,
// promotions with and without capture, two and three pieces reaching one square, a
// pawn and a bishop both taking on one square, checks and mates, and Black to move.
const char* const POSITIONS[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "3r2k1/4P3/8/8/8/8/6p1/4K2R w K - 0 1",
    "4k3/8/8/8/8/8/6p1/4K2R b K - 0 1",
    "4k3/8/8/8/8/1Q3Q2/8/1Q2K3 w - - 0 1",
    "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1",
    "4k3/8/8/8/2p5/1P6/4B3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "8/2P5/8/8/8/8/k6p/6NK b - - 0 1",
    "rnbqkb1r/pppp1ppp/5n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1",
    "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

bool is_error(int result) {
    return result == PARSE_NOT_A_MOVE || result == PARSE_NO_MATCH || result == PARSE_AMBIGUOUS;
}

bool in_list(int result) {
    for (int i = 0; i < root_move_count; ++i)
        if (int(root_moves[i].move) == result) return true;
    return false;
}

// One reading of the text: an error code, or a move of the list whose coordinate form
// (in English) and algebraic form (in the current language) read back as the same move.
void check_reading(const char* text, const char* letters, bool empty_list) {
    int count = empty_list ? 0 : root_move_count;
    int result = letters ? parse_move(text, root_moves, count, letters)
                         : parse_move(text, root_moves, count);
    if (is_error(result)) {
        FUZZ_CHECK(!empty_list || result != PARSE_AMBIGUOUS);
        return;
    }
    FUZZ_CHECK(!empty_list && in_list(result));
    Move move = Move(result);
    std::string coord = move_to_coord(move);
    FUZZ_CHECK(parse_move(coord.c_str(), root_moves, count, ENGLISH_LETTERS) == result);
    std::string san = move_to_san(move, true);
    FUZZ_CHECK(parse_move(san.c_str(), root_moves, count) == result);
    FUZZ_CHECK(std::strlen(move_short(move)) == 5 && std::strlen(move_long(move)) == 6);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_init_engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 2) return 0;
    const char* fen = POSITIONS[data[0] % POSITION_COUNT];
    FUZZ_CHECK(set_position(fen) == 1);
    set_language(data[1] % 3 + 1);
    bool empty_list = (data[1] & 0x80) != 0;
    std::string text = fuzz_text(data + 2, size - 2);
    u64 key = hash_key;
    check_reading(text.c_str(), nullptr, empty_list);
    check_reading(text.c_str(), ENGLISH_LETTERS, empty_list);
    // Reading never changes the position.
    FUZZ_CHECK(hash_key == key && position_is_consistent(0));
    set_language(1);
    return 0;
}
