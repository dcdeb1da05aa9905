// The polyglot key of a position: the format's published examples, en passant that
// counts and that does not, castling rights, and the value table against the format's
// data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "shell/records/polyglot_key.h"
#include "support/support.h"

namespace {

TEST(PolyglotKey, PublishedExamplesAndTheirVariants) {
    struct Case {
        const char* fen;
        u64 key;
    };
    const Case cases[] = {
        // The format's examples.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
        // A promotion that took a rook (and its castling right), and the position before
        // it, as Debian's polyglot make-book keyed them in a book of that game.
        {"Q1bqkb1r/p3pppp/2n2n2/8/8/8/PPPP1PPP/RNBQKBNR b KQk - 0 5", 0x4ba89bee24f83617ULL},
        {"r1bqkb1r/pP2pppp/2n2n2/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 1 5", 0x43cd9b4aba1f5c26ULL},
        // An en-passant square no pawn can use leaves the key as without it: the second
        // example with and without "e3" (no black pawn beside e4) give the same key.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 0x823c9b50fd114196ULL},
    };
    for (const Case& c : cases) {
        set_up(c.fen);
        EXPECT_EQ(polyglot_key(), c.key) << c.fen;
    }
    // The fifth example's f6 counts (the pawn on e5 can take); written without it, the
    // key differs by exactly the f-file's value.
    set_up("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    EXPECT_EQ(polyglot_key() ^ 0x22a48b5a8e47ff78ULL, POLYGLOT_RANDOM[772 + 5]);
    // Each castling right is its own value.
    set_up("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    const u64 some = polyglot_key();
    set_up("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(some ^ polyglot_key(), POLYGLOT_RANDOM[769] ^ POLYGLOT_RANDOM[770]);
}

// The table is the format's: every value as the data file beside the project gives it.
TEST(PolyglotKey, TableIsTheFormatsData) {
    std::ifstream data(QUIRN_SOURCE_DIR "/../shared/data/polyglot-random64.txt");
    if (!data) GTEST_SKIP() << "no shared data folder beside the project";
    int i = 0;
    for (std::string line; std::getline(data, line);) {
        if (line.empty()) continue;
        ASSERT_LT(i, POLYGLOT_RANDOM_COUNT);
        EXPECT_EQ(POLYGLOT_RANDOM[i], std::stoull(line, nullptr, 16)) << "value " << i;
        ++i;
    }
    EXPECT_EQ(i, POLYGLOT_RANDOM_COUNT);
}

}  // namespace
