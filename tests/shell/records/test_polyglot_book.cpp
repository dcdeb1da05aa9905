// Polyglot book files: a small book made here from the format's keys, probed for its
// entries and their moves (castling as the king taking its rook, promotions); every kind
// of file that is refused, with the book in use left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/records/polyglot_book.h"
#include "shell/records/polyglot_key.h"
#include "support/support.h"

namespace {

// One entry as the format stores it: 16 bytes, big-endian.
std::string entry(u64 key, u16 move, u16 weight, u32 learn = 0) {
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += char((key >> (8 * i)) & 0xff);
    bytes += char(move >> 8);
    bytes += char(move & 0xff);
    bytes += char(weight >> 8);
    bytes += char(weight & 0xff);
    for (int i = 3; i >= 0; --i) bytes += char((learn >> (8 * i)) & 0xff);
    return bytes;
}

// A move as the format writes it, from coordinates: "e2e4", "a7a8" with a promotion 1..4.
u16 book_move(const char* text, int promotion = 0) {
    auto square = [](const char* s) { return (s[0] - 'a') | (s[1] - '1') << 3; };
    return u16(square(text + 2) | square(text) << 6 | promotion << 12);
}

u64 key_of(const char* fen) {
    set_up(fen);
    return polyglot_key();
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* PROMOTION = "8/P6k/8/8/8/8/8/K7 w - - 0 1";

struct BookFiles : ::testing::Test {
    ScratchDir dir;
    std::string path(const std::string& name) { return dir.path + "/" + name; }
    std::string write(const std::string& name, const std::vector<std::string>& entries) {
        std::string bytes;
        for (const std::string& e : entries) bytes += e;
        write_file(path(name), bytes);
        return path(name);
    }
    void TearDown() override { close_polyglot_book(); }
};

TEST_F(BookFiles, EntriesOfAPositionAndTheirMoves) {
    // Keys ascend in the file; sort the three positions' entries by key.
    std::vector<std::pair<u64, std::vector<std::string>>> positions = {
        {key_of(START),
         {entry(key_of(START), book_move("e2e4"), 100),
          entry(key_of(START), book_move("d2d4"), 50)}},
        {key_of(CASTLING),
         {entry(key_of(CASTLING), book_move("e1h1"), 7),
          entry(key_of(CASTLING), book_move("e1a1"), 3)}},
        {key_of(PROMOTION), {entry(key_of(PROMOTION), book_move("a7a8", 4), 1)}},
    };
    std::sort(positions.begin(), positions.end());
    std::vector<std::string> entries;
    for (auto& [key, list] : positions) entries.insert(entries.end(), list.begin(), list.end());
    ASSERT_EQ(open_polyglot_book(write("book.bin", entries).c_str()), BOOK_FILE_OK);
    EXPECT_TRUE(polyglot_book_open());

    PolyglotEntry found[8];
    set_up(START);
    ASSERT_EQ(polyglot_entries(polyglot_key(), found, 8), 2);
    EXPECT_STREQ(polyglot_move_text(found[0].move), "e2e4");
    EXPECT_EQ(found[0].weight, 100);
    EXPECT_STREQ(polyglot_move_text(found[1].move), "d2d4");
    set_up(CASTLING);
    ASSERT_EQ(polyglot_entries(polyglot_key(), found, 8), 2);
    EXPECT_STREQ(polyglot_move_text(found[0].move), "e1g1");
    EXPECT_STREQ(polyglot_move_text(found[1].move), "e1c1");
    // A rook on e1 moving to h1 is a rook move, not castling.
    set_up("3k4/8/8/8/8/8/8/K3R3 w - - 0 1");
    EXPECT_STREQ(polyglot_move_text(book_move("e1h1")), "e1h1");
    set_up(PROMOTION);
    ASSERT_EQ(polyglot_entries(polyglot_key(), found, 8), 1);
    EXPECT_STREQ(polyglot_move_text(found[0].move), "a7a8q");
    // A position out of the book, and room for fewer entries than there are.
    set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(polyglot_entries(polyglot_key(), found, 8), 0);
    set_up(START);
    EXPECT_EQ(polyglot_entries(polyglot_key(), found, 1), 1);
}

TEST_F(BookFiles, RefusedFilesLeaveTheBookInUse) {
    const std::string good = write("good.bin", {entry(key_of(START), book_move("e2e4"), 1)});
    ASSERT_EQ(open_polyglot_book(good.c_str()), BOOK_FILE_OK);
    struct Case {
        std::string path;
        BookFileProblem problem;
        const char* text;
    };
    const Case cases[] = {
        {path("missing.bin"), BOOK_FILE_UNREADABLE, "cannot be opened: No such file or directory"},
        {dir.path, BOOK_FILE_UNREADABLE, "cannot be opened: not a regular file"},
        {write("empty.bin", {}), BOOK_FILE_EMPTY, "is empty"},
        {write("torn.bin", {entry(1, 0, 0), "x"}), BOOK_FILE_TORN,
         "is not a whole number of 16-byte entries"},
        {write("unsorted.bin", {entry(5, 0, 0), entry(3, 0, 0)}), BOOK_FILE_UNSORTED,
         "is not sorted by key"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_polyglot_book(c.path.c_str()), c.problem) << c.path;
        EXPECT_STREQ(polyglot_book_problem(), c.text) << c.path;
        EXPECT_EQ(std::string(polyglot_book_path()), good);
    }
    close_polyglot_book();
    EXPECT_FALSE(polyglot_book_open());
    EXPECT_STREQ(polyglot_book_path(), "");
}

}  // namespace
