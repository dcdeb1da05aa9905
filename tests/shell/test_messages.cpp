/*
 * Checks the shell's texts in English, Spanish and German: the messages, the help text, the Enter
 * prompt and the piece letters. The language is global state: set_language switches it, and the
 * calls that fetch a text afterwards answer in that language. Most comparisons pass the fetched
 * bytes through to_utf8 and match them against UTF-8 literals here, while a few look at the stored
 * bytes directly. The fixture puts the language back to English around each test, so no test
 * depends on the one before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/messages.h"
#include "shell/settings.h"

namespace {

// Each test starts and ends in English.
class Messages : public ::testing::Test {
   protected:
    // set_language counts from 1, so this is English, the first column of EXPECTED.
    void SetUp() override { set_language(1); }
    void TearDown() override { set_language(1); }
};

// Every message as it should read on a UTF-8 console: English, Spanish, German.
const char* const EXPECTED[MESSAGE_COUNT][3] = {
    {"Game over", "Se acabó", "Partie zu Ende"},
    {"1-0 {Checkmate}", "1-0 {Jaque mate}", "1-0 {Matt}"},
    {"0-1 {Checkmate}", "0-1 {Jaque mate}", "0-1 {Matt}"},
    {"1-0 {Black resigns}", "1-0 {Los negros se rinden}", "1-0 {Schwarz gibt auf}"},
    {"0-1 {White resigns}", "0-1 {Los blancos se rinden}", "0-1 {Weiß gibt auf}"},
    {"1/2-1/2 {Stalemate}", "1/2-1/2 {Ahogado}", "1/2-1/2 {Patt}"},
    {"1/2-1/2 {3 repetitions}", "1/2-1/2 {3 repeticiones}", "1/2-1/2 {Dreifache Zugwiederholung}"},
    {"1/2-1/2 {50 move rule}", "1/2-1/2 {regla de 50 movimientos}", "1/2-1/2 {50-Züge-Regel}"},
    {"1/2-1/2 {Insufficient force}", "1/2-1/2 {Material insuficiente}",
     "1/2-1/2 {Ungenügendes Material}"},
    {"1/2-1/2 {Draw agreed}", "1/2-1/2 {Tablas por acuerdo}", "1/2-1/2 {Remis vereinbart}"},
    {"Invalid - redo: ", "Invalido - vuelve hacerlo: ", "Ungültig - wiederholen: "},
    {"Ambiguous - redo: ", "Ambiguo - vuelve hacerlo: ", "Mehrdeutig - wiederholen: "},
    {"Illegal move - redo: ", "Jugada ilegal - vuelve hacerlo: ", "Illegaler Zug - wiederholen: "},
    {"Thinking ... ", "Pensando ... ", "Denke ... "},
    {"sec", "seg", "sek"},
    {"0 0 0 0 (Book)", "0 0 0 0 (Libro)", "0 0 0 0 (Buch)"},
    {"Insufficient history", "Historia insuficiente", "Ungenügende Partiedaten"},
    {"Mate in", "Jaque mate en", "Matt in"},
    {"No pawns allowed on 1st rank", "Peones no permitido en primera fila",
     "Keine Bauern auf der Grundreihe erlaubt"},
    {"Each side must have exactly one king", "Un solo Rey", "Nur ein König auf jeder Seite"},
    {"Maximum 8 pawns plus promoted pieces", "Peones m s promociones 8 como m ximo",
     "Höchstens acht Bauern inkl. Umwandlungen"},
    {"Incomplete FEN", "FEN incompleta", "FEN unvollständig"},
    {"Bad rank/file", "Fila/columna invalida", "Ungültige Reihe/Linie"},
    {"Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"Color not moving is in check", "Jaque al Rey sin turno",
     "Seite nicht am Zug steht im Schach"},
    {"Invalid enpassant square", "Casilla enpassant invalida", "Ungültiges en-passant-Feld"},
};

// Splits at line feeds and drops them. "a\nb\n" gives two lines and leaves start at 4, the size of
// the text; "a\nb" leaves start at 2 of 3, which fails the check below and omits "b" from the
// result. An empty text gives no lines and passes.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text must end with a line feed";
    return lines;
}

}  // namespace

TEST_F(Messages, EveryMessageInEveryLanguage) {
    for (int lang = 0; lang < 3; ++lang) {
        set_language(lang + 1);
        // The variable counts from 0 where set_language counts from 1. A mismatch ends the test
        // here, as the messages would otherwise be compared with the wrong column.
        ASSERT_EQ(language, lang);
        for (int i = 0; i < MESSAGE_COUNT; ++i)
            EXPECT_EQ(to_utf8(message(i)), EXPECTED[i][lang])
                << "message " << i << " language " << lang;
    }
}

TEST_F(Messages, TextsAreCodePage437Bytes) {
    set_language(2);
    EXPECT_STREQ(message(MSG_GAME_OVER), "Se acab\xa2");
    set_language(3);
    EXPECT_STREQ(message(4), "0-1 {Wei\xdf gibt auf}");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "c" of "chstens" would become part of the escape. The Enter prompt below needs the same
    // split.
    EXPECT_STREQ(message(MSG_TOO_MANY_MEN),
                 "H\x94"
                 "chstens acht Bauern inkl. Umwandlungen");
    EXPECT_STREQ(press_enter_text(),
                 "Dr\x81"
                 "cken Sie \"Enter\": ");
}

// MESSAGE_COUNT is the first index past the end; an index too high or negative yields a fixed
// placeholder text.
TEST_F(Messages, IndexOutsideTheTable) {
    EXPECT_STREQ(message(MESSAGE_COUNT), "???");
    EXPECT_STREQ(message(1000), "???");
    EXPECT_STREQ(message(-1), "???");
}

TEST_F(Messages, SetLanguageOutOfRangeKeepsLanguageButRefreshesLetters) {
    set_language(3);
    // The position stands for the piece and the letter for the language: 1 pawn, 2 king, 3 knight,
    // 5 bishop, 6 rook, 7 queen, with blanks at 0 and 4. The same letter can therefore mean
    // different pieces: R is the rook in English but the king in Spanish.
    EXPECT_STREQ(piece_letters, " BKS LTD");
    EXPECT_STREQ(piece_letters_lower, " bks ltd");
    // Spoil the strings; a number outside 1..3 keeps German and rebuilds them.
    piece_letters[3] = 'X';
    piece_letters_lower[3] = 'x';
    for (int n : {0, 4, -7}) {
        set_language(n);
        // German is number 3 for set_language and 2 in this variable.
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
    // In the order of the help text, and the same in all three languages; only the descriptions
    // are translated.
    const char* commands[11] = {"end",    "help",   "new",         "force", "go",   "post",
                                "nopost", "sec ##", "style N|A|C", "take",  "bench"};
    const char* take[3] = {"Take back last move", "Para retirar la ultima jugada",
                           "Letzten Zug zurücknehmen"};
    const char* force[3] = {"Computer stops moving until given \"go\"",
                            "La computadora no se mueve hasta que le des \"go\"",
                            "Computer zieht nicht, bis er \"go\" erhält"};
    for (int lang = 0; lang < 3; ++lang) {
        set_language(lang + 1);
        std::vector<std::string> lines = lines_of(to_utf8(help_text()));
        // Two opening lines, a blank, eleven commands and a closing blank make 15. The test must
        // stop on any other count, since the fixed indexes below could run past the vector.
        ASSERT_EQ(lines.size(), 15u) << "language " << lang;
        EXPECT_EQ(lines[0], first[lang]);
        EXPECT_EQ(lines[1], second[lang]);
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[14], "");
        for (int i = 0; i < 11; ++i) {
            const std::string& line = lines[3 + i];
            std::string column = std::string(commands[i]);
            // Padding with blanks to 12 gives the whole command column; the longest entry, "style
            // N|A|C", has 11 characters and keeps one blank before its description.
            column.resize(12, ' ');
            EXPECT_EQ(line.substr(0, 12), column) << "language " << lang;
            // Guards the look at line[12], the first character of the description, which must
            // start exactly there.
            ASSERT_GT(line.size(), 12u);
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
    // Each of these bytes is one stored letter and becomes a two-byte UTF-8 sequence, so converted
    // text can be longer than its source.
    EXPECT_EQ(to_utf8("\x81\x84\x94\xa1\xa2\xa4\xdf"), "üäöíóñß");
    EXPECT_EQ(to_utf8("plain ASCII {1/2}"), "plain ASCII {1/2}");
    // A byte that is none of those letters still yields valid UTF-8.
    EXPECT_EQ(to_utf8("a\xb0z"), "a?z");
    EXPECT_EQ(to_utf8(""), "");
}
