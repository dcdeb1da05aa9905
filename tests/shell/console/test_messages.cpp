/*
 * Checks the message table, the piece letters, the help text and the conversion to UTF-8 in
 * English, Spanish and German. The texts depend on one global language, which set_language changes
 * along with the piece letters, so a language is selected before any text is read. Messages are
 * held as single-byte console text: the tests compare raw bytes where the encoding matters and
 * otherwise pass the text through to_utf8 to compare it with readable literals.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/move.h"
#include "shell/console/messages.h"
#include "shell/settings/settings.h"

namespace {

// Each test starts and ends in English.
class Messages : public ::testing::Test {
   protected:
    // set_language takes 1 to 3, while the global language holds 0 to 2.
    void SetUp() override { set_language(1); }
    void TearDown() override { set_language(1); }
};

// Splits text at its line feeds and drops them. Text after the last line feed is not returned but
// fails the check below: for "a\nb" start ends at 2 while the size is 3.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text must end with a line feed";
    return lines;
}

}  // namespace

// What every text of the table must be, whatever its words: present, translated, in
// letters the console can show, unlike every other text of its language, and with the
// frame the protocol reads in the result lines.
TEST_F(Messages, EveryMessageInEveryLanguage) {
    // English is the first language of the loop, so this array is full before the other two are
    // compared with it.
    std::string english[MESSAGE_COUNT];
    for (int lang = 0; lang < 3; ++lang) {
        set_language(lang + 1);
        ASSERT_EQ(language, lang);
        std::set<std::string> texts;
        for (int i = 0; i < MESSAGE_COUNT; ++i) {
            const std::string text = to_utf8(message(i));
            EXPECT_FALSE(text.empty()) << "message " << i << " language " << lang;
            EXPECT_EQ(text.find('?'), std::string::npos) << text;  // a letter to_utf8 lacks
            EXPECT_TRUE(texts.insert(text).second) << "twice: " << text;
            if (lang == 0)
                english[i] = text;
            else
                EXPECT_NE(text, english[i]) << "message " << i << " not translated";
        }
        // The result lines: the score first, the reason in braces.
        for (int i = RESULT_BLACK_MATED; i <= MSG_DRAW_AGREED; ++i) {
            // The loop relies on the result messages having consecutive numbers. Those that are a
            // win for neither White nor Black must be draws.
            const std::string text = message(i);
            const bool white_wins = i == RESULT_BLACK_MATED || i == RESULT_BLACK_RESIGNS;
            const bool black_wins = i == RESULT_WHITE_MATED || i == RESULT_WHITE_RESIGNS;
            const char* score = white_wins ? "1-0 {" : black_wins ? "0-1 {" : "1/2-1/2 {";
            EXPECT_EQ(text.rfind(score, 0), 0u) << text;
            EXPECT_EQ(text.back(), '}') << text;
        }
        // The three prompts to enter a move again.
        for (int i : {MSG_NOT_A_MOVE, MSG_AMBIGUOUS_MOVE, MSG_ILLEGAL_MOVE}) {
            const std::string text = message(i);
            EXPECT_EQ(text.substr(text.size() - 2), ": ") << text;
        }
    }
}

TEST_F(Messages, TextsAreCodePage437Bytes) {
    set_language(2);
    EXPECT_STREQ(message(MSG_GAME_OVER), "Se acab\xa2");
    set_language(3);
    EXPECT_STREQ(message(4), "0-1 {Wei\xdf gibt auf}");
    // The literal is split because a hex escape takes every hex digit that follows: in
    // "\x94chstens" the c would become part of the escape.
    EXPECT_STREQ(message(MSG_TOO_MANY_MEN),
                 "H\x94"
                 "chstens acht Bauern inkl. Umwandlungen");
    EXPECT_STREQ(press_enter_text(),
                 "Dr\x81"
                 "cken Sie \"Enter\": ");
}

TEST_F(Messages, IndexOutsideTheTable) {
    // The last valid index is MESSAGE_COUNT - 1, so this is the first one past the end.
    EXPECT_STREQ(message(MESSAGE_COUNT), "???");
    EXPECT_STREQ(message(1000), "???");
    EXPECT_STREQ(message(-1), "???");
}

TEST_F(Messages, SetLanguageOutOfRangeKeepsLanguageButRefreshesLetters) {
    set_language(3);
    // The position in the string selects the piece: position 3 is the knight, S here, C in Spanish
    // and N in English. Position 4 is a blank in all three.
    EXPECT_STREQ(piece_letters, " BKS LTD");
    EXPECT_STREQ(piece_letters_lower, " bks ltd");
    // Spoil the strings; a number outside 1..3 keeps German and rebuilds them.
    piece_letters[3] = 'X';
    piece_letters_lower[3] = 'x';
    for (int n : {0, 4, -7}) {
        set_language(n);
        EXPECT_EQ(language, 2);
        EXPECT_STREQ(piece_letters, " BKS LTD");
        EXPECT_STREQ(piece_letters_lower, " bks ltd");
    }
    set_language(2);
    EXPECT_STREQ(piece_letters, " PRC ATD");
    EXPECT_STREQ(piece_letters_lower, " prc atd");
    set_language(1);
    EXPECT_STREQ(piece_letters, " PKN BRQ");
    EXPECT_STREQ(piece_letters_lower, " pkn brq");
}

TEST_F(Messages, HelpTextLayout) {
    const char* first[3] = {"Enter moves in algebraic notation, ie e4, Nf3, O-O",
                            "Entra las jugadas en notación algebraica pej e4, Cf3, O-O",
                            "Geben Sie Züge in algebraischer Notation ein, also etwa e4, Sf3, O-O"};
    const char* second[3] = {
        "Quirn understands the following commands:", "Quirn entiende los mandos siguientes:",
        "Quirn versteht die folgenden Befehle:"};
    // The commands of the first screens, then those added after them.
    const char* commands[16] = {"end",    "help",      "new",         "force",  "go",    "post",
                                "nopost", "sec ##",    "style N|A|C", "take",   "bench", "elo ####",
                                "hint",   "book FILE", "pgn FILE",    "960 ###"};
    const char* take[3] = {"Take back last move", "Para retirar la ultima jugada",
                           "Letzten Zug zurücknehmen"};
    const char* force[3] = {"Computer stops moving until given \"go\"",
                            "La computadora no se mueve hasta que le des \"go\"",
                            "Computer zieht nicht, bis er \"go\" erhält"};
    for (int lang = 0; lang < 3; ++lang) {
        set_language(lang + 1);
        std::vector<std::string> lines = lines_of(to_utf8(help_text()));
        // Two heading lines, a blank, sixteen commands and a closing blank make 20.
        ASSERT_EQ(lines.size(), 20u) << "language " << lang;
        EXPECT_EQ(lines[0], first[lang]);
        EXPECT_EQ(lines[1], second[lang]);
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[19], "");
        for (int i = 0; i < 16; ++i) {
            const std::string& line = lines[3 + i];
            std::string column = std::string(commands[i]);
            // Padding to 12 columns leaves at least one space even after the longest command,
            // "style N|A|C" with 11 characters. The commands are ASCII, so byte offsets equal
            // columns here.
            column.resize(12, ' ');
            EXPECT_EQ(line.substr(0, 12), column) << "language " << lang;
            ASSERT_GT(line.size(), 12u);
            // A blank here would mean that the description starts too far to the right.
            EXPECT_NE(line[12], ' ') << line;
        }
        EXPECT_EQ(lines[6].substr(12), force[lang]);
        EXPECT_EQ(lines[12].substr(12), take[lang]);
    }
}

TEST_F(Messages, PressEnterPrompts) {
    const char* expected[3] = {
        "Press \"Enter\": ", "Oprime \"Enter\": ", "Drücken Sie \"Enter\": "};
    for (int lang = 0; lang < 3; ++lang) {
        set_language(lang + 1);
        EXPECT_EQ(to_utf8(press_enter_text()), expected[lang]);
    }
}

TEST_F(Messages, Utf8ConversionOfTheLettersUsed) {
    // Each of these single bytes becomes two bytes in UTF-8, so the result is longer than the
    // input.
    EXPECT_EQ(to_utf8("\x81\x84\x94\xa1\xa2\xa4\xdf"), "üäöíóñß");
    EXPECT_EQ(to_utf8("plain ASCII {1/2}"), "plain ASCII {1/2}");
    // A byte that is none of those letters still yields valid UTF-8.
    EXPECT_EQ(to_utf8("a\xb0z"), "a?z");
    EXPECT_EQ(to_utf8(""), "");
}
