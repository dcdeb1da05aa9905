/*
 * Checks the console board and the node-count and key formatters against expected strings. The
 * board tests put four men straight into the global board, then vary computer_side, the language
 * and NO_COLOR to reach the different orientations, letters and colours. Plain output is captured
 * from standard output, while coloured output is drawn into a memory stream. The fixture puts the
 * shared globals back, since tests in one process would otherwise see each other's board.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/position.h"
#include "shell/console/display.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"

namespace {

// A few men put straight on the board: White Ke1, Pe4; Black Ke8, Nb8.
class Display : public ::testing::Test {
   protected:
    int saved_board[64];
    int saved_side;

    void SetUp() override {
        std::memcpy(saved_board, board, sizeof board);
        saved_side = computer_side;
        std::memset(board, 0, sizeof board);
        // Squares count from a1 = 0 along the ranks, so the index is 8 * rank + file, both from
        // zero: 28 = 8 * 3 + 4 is e4 and 57 = 8 * 7 + 1 is b8.
        board[4] = W_KING;
        board[28] = W_PAWN;
        board[60] = B_KING;
        board[57] = B_KNIGHT;
        set_language(1);
    }
    void TearDown() override {
        std::memcpy(board, saved_board, sizeof board);
        computer_side = saved_side;
        // The environment belongs to the whole process, so a NO_COLOR set by one test would
        // otherwise reach the next.
        unsetenv("NO_COLOR");
        set_language(1);
    }

    // What display_board writes to standard output, which here is no terminal.
    static std::string draw() {
        ::testing::internal::CaptureStdout();
        display_board();
        return ::testing::internal::GetCapturedStdout();
    }
    static std::string draw_in_colour() {
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        draw_board(out, true);
        // open_memstream makes text and size valid only after a flush or close, so the stream is
        // closed before they are read. The buffer must be freed by the caller, hence the copy
        // first.
        std::fclose(out);
        std::string drawn(text, size);
        std::free(text);
        return drawn;
    }
};

const std::string BORDER = "  +---+---+---+---+---+---+---+---+\n";
const std::string EMPTY_ROW = "|   |   |   |   |   |   |   |   |\n";

}  // namespace

// Standard output is not a terminal here: no colour, even without NO_COLOR.
TEST_F(Display, EngineBlackWithoutColourShowsRankEightFirst) {
    unsetenv("NO_COLOR");
    computer_side = BLACK;
    std::string expected = "\n" + BORDER + "8 |   | n |   |   | k |   |   |   |\n" + BORDER + "7 " +
                           EMPTY_ROW + BORDER + "6 " + EMPTY_ROW + BORDER + "5 " + EMPTY_ROW +
                           BORDER + "4 |   |   |   |   | P |   |   |   |\n" + BORDER + "3 " +
                           EMPTY_ROW + BORDER + "2 " + EMPTY_ROW + BORDER +
                           "1 |   |   |   |   | K |   |   |   |\n" + BORDER +
                           "    a   b   c   d   e   f   g   h\n";
    EXPECT_EQ(draw(), expected);
}

TEST_F(Display, EngineWhiteShowsRankOneFirstWithTheHFileLeft) {
    setenv("NO_COLOR", "1", 1);
    computer_side = WHITE;
    // The files are mirrored too: the king on file 4 lands in column 7 - 4 = 3, and the knight on
    // file 1 in column 6.
    std::string expected =
        "\n" + BORDER + "1 |   |   |   | K |   |   |   |   |\n" + BORDER + "2 " + EMPTY_ROW +
        BORDER + "3 " + EMPTY_ROW + BORDER + "4 |   |   |   | P |   |   |   |   |\n" + BORDER +
        "5 " + EMPTY_ROW + BORDER + "6 " + EMPTY_ROW + BORDER + "7 " + EMPTY_ROW + BORDER +
        "8 |   |   |   | k |   |   | n |   |\n" + BORDER + "    h   g   f   e   d   c   b   a\n";
    EXPECT_EQ(draw(), expected);
}

// In colour both attributes are set: every line of the board is light grey on black and
// ends in the terminal's own colours, White's men are black on bright white.
TEST_F(Display, ColourSetsBothAttributesAndBothUseUpperCase) {
    computer_side = BLACK;
    const std::string grey = "\x1b[37;40m", white_man = "\x1b[30;107m", own = "\x1b[0m";
    std::string out = draw_in_colour();
    EXPECT_EQ(out.find("\n" + grey + BORDER.substr(0, BORDER.size() - 1) + own + "\n"), 0u) << out;
    // Black's men get no escape of their own: with both sides in upper case, only the colours tell
    // them apart.
    EXPECT_NE(out.find("\n" + grey + "8 |   | N |   |   | K |   |   |   |" + own + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n" + grey + "1 |   |   |   |   |" + white_man + " K " + grey +
                       "|   |   |   |" + own + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("4 |   |   |   |   |" + white_man + " P " + grey + "|"), std::string::npos)
        << out;
    std::size_t lines = 0;
    // Starting at 1 skips the line feed that precedes the board.
    for (std::size_t at = 1; at < out.size(); ++lines) {
        std::size_t end = out.find('\n', at);
        std::string line = out.substr(at, end - at);
        EXPECT_EQ(line.rfind(grey, 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - own.size()), own) << line;
        at = end + 1;
    }
    // Nine borders, eight ranks and the line of file letters.
    EXPECT_EQ(lines, 18u);
    std::size_t count = 0;
    for (std::size_t at = out.find(white_man); at != std::string::npos;
         at = out.find(white_man, at + 1))
        ++count;
    // White has two men on the board, the king and the pawn.
    EXPECT_EQ(count, 2u);
}

TEST_F(Display, LettersFollowTheLanguage) {
    setenv("NO_COLOR", "1", 1);
    computer_side = BLACK;
    set_language(3);
    std::string out = draw();
    // German letters: s (Springer) for the knight, B (Bauer) for the pawn.
    EXPECT_NE(out.find("8 |   | s |   |   | k |"), std::string::npos) << out;
    EXPECT_NE(out.find("4 |   |   |   |   | B |"), std::string::npos) << out;
}

TEST(NodeText, EdgeValues) {
    struct Case {
        u32 nodes;
        const char* text;
    };
    // Texts are padded to five characters. From 100000 on the count is rounded to the nearest
    // thousand, halves up, so 100500 gives 101k. 9999500 would round to 10000k, which is six
    // characters, so millions take over there; the largest u32 still fits as 4295m.
    const Case cases[] = {
        {0, "    0"},        {99999, "99999"},    {100000, " 100k"},   {100499, " 100k"},
        {100500, " 101k"},   {9999499, "9999k"},  {9999500, "  10m"},  {9999999, "  10m"},
        {10000000, "  10m"}, {10499999, "  10m"}, {10500000, "  11m"}, {4294967295u, "4295m"},
    };
    for (const Case& c : cases) EXPECT_STREQ(node_text(c.nodes), c.text) << c.nodes;
}

TEST(KeyText, SixteenDigitsWithLeadingZeros) {
    EXPECT_STREQ(key_text(1), "0x0000000000000001");
    EXPECT_STREQ(key_text(0x0123456789abcdefULL), "0x0123456789abcdef");
    EXPECT_STREQ(key_text(~0ULL), "0xffffffffffffffff");
    EXPECT_STREQ(key_text(0xdeadbeef00000000ULL), "0xdeadbeef00000000");
}
