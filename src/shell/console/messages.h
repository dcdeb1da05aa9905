// Every text that depends on the language: piece letters, the message table, the help
// screen and the press-Enter prompt. Texts are kept as code page 437 bytes, as the tables
// give them; to_utf8 converts them for a UTF-8 terminal or front end.
#pragma once

#include <string>

// Message indices; results 1..8 use the game-result numbers of play_move.
enum : int {
    MSG_GAME_OVER = 0,
    MSG_DRAW_AGREED = 9,  // no path prints it yet
    MSG_NOT_A_MOVE = 10,
    MSG_AMBIGUOUS_MOVE = 11,
    MSG_ILLEGAL_MOVE = 12,
    MSG_THINKING = 13,
    MSG_SEC = 14,
    MSG_BOOK = 15,
    MSG_INSUFFICIENT_HISTORY = 16,
    MSG_MATE_IN = 17,
    MSG_NO_PAWNS_FIRST_RANK = 18,
    MSG_ONE_KING = 19,
    MSG_TOO_MANY_MEN = 20,
    MSG_INCOMPLETE_FEN = 21,
    MSG_BAD_RANK_FILE = 22,
    MSG_UNRECOGNIZED_PIECE = 23,
    MSG_BAD_ACTIVE_COLOR = 24,
    MSG_NOT_MOVING_IN_CHECK = 25,
    MSG_BAD_EP_SQUARE = 26,
    MSG_BAD_CASTLING = 27,  // added with Chess960: a castling right without its king or rook
    MESSAGE_COUNT = 28,
};

// The texts of the console commands added after the message table, which keeps its
// numbers: the playing strength, its refusal, the hint's word.
enum ConsoleText : int {
    TEXT_STRENGTH_ELO,      // "Playing strength: %d Elo"
    TEXT_FULL_STRENGTH,     // "Playing strength: full"
    TEXT_STRENGTH_REFUSED,  // "elo takes a number from %d to %d, or off"
    TEXT_HINT,              // "Hint"
    TEXT_BOOK_FILE,         // "Book: %s"
    TEXT_BUILT_IN_BOOK,     // "Book: built-in"
    TEXT_BOOK_REFUSED,      // "Book %s refused: %s"
    TEXT_PGN_WRITTEN,       // "Game written to %s"
    TEXT_PGN_REFUSED,       // "Game not written to %s: %s"
    TEXT_CHESS960_GAME,     // "Chess960: start position %d"
    TEXT_CHESS960_REFUSED,  // "960 takes a start position from 0 to %d"
    CONSOLE_TEXT_COUNT,
};
// A console text in the current language (a format where the comment shows one).
const char* console_text(ConsoleText text);

// Piece letters of the current language, indexed by piece type (0 and 4 are blanks).
extern char piece_letters[9];
extern char piece_letters_lower[9];

// n = 1, 2, 3 selects English, Spanish, German; any n refreshes the letter strings.
void set_language(int n);
// Text of a message in the current language; "???" for an index of MESSAGE_COUNT or more.
const char* message(int index);
// The English text of a message, whatever the language (the game record's results).
const char* english_message(int index);
const char* help_text();
const char* press_enter_text();

// Code page 437 bytes to UTF-8 (ASCII passes unchanged).
std::string to_utf8(const char* cp437);
