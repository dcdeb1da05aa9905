// Whole sessions of the real binary: standard output, the log and the exit status are
// compared byte for byte, in xboard mode and at the console in all three languages.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "search/threads.h"
#include "shell/console/messages.h"
#include "support/engine_process.h"
#include "support/support.h"

namespace {

using Session = RunResult;

// The engine run on an input, with a configuration file where one is given; prefix goes
// before the command (for example a ulimit).
Session session(const std::string& input, const char* ini = nullptr,
                const std::string& prefix = "") {
    Launch launch{.input = input, .prefix = prefix};
    if (ini) launch.files = {{"quirn.ini", ini}};
    return run_binary(launch);
}

const std::string BANNER =
    "Quirn v1.9 QX   a chess engine for xboard and the console\n"
    "Spanish and German texts by the Quirn team\n";
const std::string MENU =
    "\n       1. English\n       2. Espa\xc3\xb1ol\n       3. Deutsch\n\n      >";

std::string prologue(int mb = 16) {
    return BANNER + "mem ok.  " + std::to_string(mb) + " mb hash.\n" + MENU;
}

// After "xboard" the protocol starts on a fresh line, not after the menu's prompt.
const std::string FRESH_LINE = "\n";
const std::string HELLO =
    FRESH_LINE +
    "feature done=0\n"
    "feature ping=1 setboard=1 time=1 variants=\"normal,fischerandom\"\n"
    "feature sigint=0 sigterm=0 colors=0\n"
    "feature analyze=1\n"
    "feature memory=1 smp=1 nps=1 exclude=1 name=1\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"OwnBook -check 1\"\n"
    "feature option=\"MultiPV -spin 1 1 256\"\n"
    "feature option=\"Style -combo *Normal /// Aggressive /// Conservative\"\n"
    "feature option=\"qcd -spin 0 0 64\"\n"
    "feature option=\"nad -spin 6 0 64\"\n"
    "feature option=\"tsf -spin 0 0 60\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 1500 800 2000\"\n"
    "feature option=\"BookFile -file \"\n"
    "feature option=\"BestBookMove -check 0\"\n"
    "feature myname=\"Quirn v1.9 QX\"\n"
    "feature done=1\n";

// The log has no fresh line: the menu that needs it is not logged.
const std::string LOGGED_HELLO = HELLO.substr(FRESH_LINE.size());

const std::string LOG_HEADER = "**** quirn.log  MM/DD/YY ****\n";

std::string exit_line(int status) { return "\n[exit] status=" + std::to_string(status) + "\n\n"; }

enum Language { ENGLISH = 1, SPANISH = 2, GERMAN = 3 };

// The piece letters of the console, by piece type.
const char* letters(Language l) {
    return l == ENGLISH ? " PKN BRQ" : l == SPANISH ? " PRC ATD" : " BKS LTD";
}

// The board as drawn without colour: White's men upper case, Black's lower case, the
// engine's side at the top. ranks is the placement part of a FEN text.
std::string board(Language l,
                  const std::string& ranks = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
                  bool engine_white = false) {
    char squares[64] = {};
    int rank = 7, file = 0;
    for (char c : ranks) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const std::string english = "PKN BRQ";
            int type = int(english.find(char(std::toupper(c)))) + 1;
            char letter = letters(l)[type];
            squares[rank * 8 + file++] = std::islower(c) ? char(std::tolower(letter)) : letter;
        }
    }
    const std::string border = "  +---+---+---+---+---+---+---+---+\n";
    std::string text = "\n" + border;
    for (int row = 0; row < 8; ++row) {
        int r = engine_white ? row : 7 - row;
        text += std::to_string(r + 1) + " |";
        for (int column = 0; column < 8; ++column) {
            int f = engine_white ? 7 - column : column;
            char man = squares[r * 8 + f];
            text += man ? std::string(" ") + man + " |" : std::string("   |");
        }
        text += "\n" + border;
    }
    text += engine_white ? "    h   g   f   e   d   c   b   a\n"
                         : "    a   b   c   d   e   f   g   h\n";
    return text;
}

std::string text_of(Language l, const char* (*which)()) {
    set_language(l);
    std::string text = to_utf8(which());
    set_language(ENGLISH);
    return text;
}
// A console line as print_line frames it: a line feed, then the text.
std::string framed(const std::string& text) {
    std::string line(1, '\n');
    line += text;
    return line;
}
std::string help(Language l) { return framed(text_of(l, help_text)); }
std::string press_enter(Language l) { return framed(text_of(l, press_enter_text)); }
std::string msg(Language l, int index) {
    set_language(l);
    std::string text = framed(to_utf8(message(index)));
    set_language(ENGLISH);
    return text;
}

// A console session up to its first move prompt.
std::string console_start(Language l) { return help(l) + press_enter(l) + board(l) + "\n1 "; }

struct Case {
    const char* name;
    const char* ini;  // null: no configuration file
    std::string input;
    std::string out;  // standard output after the banner and the language menu
    int status;
    const char* log;  // null: no log expected
    int mb = 16;
};

std::string long_line(char c, int n) { return std::string(std::size_t(n), c); }

const std::string LOG_INSIDE_A_LINE = "[input]xboard\n[input]protover 2\n" + LOGGED_HELLO +
                                      "[input]ping 1\npong 1\n[input]ping 2\npong 2\n";

// The logs of two xboard sessions: the input as it came, and the clock's readings.
const std::string GERMAN_XBOARD_LOG =
    "[input]xboard\n[input]protover 2\n" + LOGGED_HELLO +
    "[input]ping h\xc3\xa4llo\npong h\xc3\xa4llo\n[input]z\xc3\xbcg\n"
    "Error (unknown command): z\xc3\xbcg\n[input]setboard 8/8/8/8/8/8/8/8 w - - 0 1\n"
    "Error (Nur ein K\xc3\xb6nig auf jeder Seite): setboard\n[input]quit\n";
const std::string XBOARD_LOG =
    "[input]xboard\n[input]protover 2\n" + LOGGED_HELLO +
    "[input]ping 1\npong 1\n[input]time 6000\n[time] gui=6000  est=0\n[input]foo\n"
    "Error (unknown command): foo\n[input]quit\n";

// The values the UCI options show as their defaults.
struct UciDefaults {
    int hash = 16;
    const char* ponder = "false";
    const char* own_book = "true";
    int multi_pv = 1;
    const char* style = "Normal";
    int qcd = 0, nad = 6, tsf = 0, overhead = 10;
    int threads = 1;
    const char* limit_strength = "false";
    int elo = 1500;
};

// A thread count as the engine takes it: at most the machine's hardware threads.
int threads_taken(int n) { return n < hardware_threads() ? n : hardware_threads(); }

// The identification, the options and "uciok", without the fresh line before them.
std::string uci_greeting(const UciDefaults& d = {}) {
    auto spin = [](const char* name, int value, int min, int max) {
        return std::string("option name ") + name + " type spin default " + std::to_string(value) +
               " min " + std::to_string(min) + " max " + std::to_string(max) + "\n";
    };
    return "id name Quirn v1.9 QX\nid author the Quirn team\n" + spin("Hash", d.hash, 0, 65536) +
           spin("Threads", threads_taken(d.threads), 1, hardware_threads()) +
           "option name Clear Hash type button\n" + "option name Ponder type check default " +
           d.ponder + "\n" + "option name OwnBook type check default " + d.own_book + "\n" +
           spin("MultiPV", d.multi_pv, 1, 256) + "option name Style type combo default " + d.style +
           " var Normal var Aggressive var Conservative\n" + spin("qcd", d.qcd, 0, 64) +
           spin("nad", d.nad, 0, 64) + spin("tsf", d.tsf, 0, 60) +
           spin("Move Overhead", d.overhead, 0, 5000) +
           "option name UCI_LimitStrength type check default " + d.limit_strength + "\n" +
           spin("UCI_Elo", d.elo, 800, 2000) +
           "option name BookFile type string default <empty>\n" +
           "option name BestBookMove type check default false\n" +
           "option name UCI_Chess960 type check default false\n" + "uciok\n";
}
// After "uci" the protocol starts on a fresh line, as after "xboard".
std::string uci_hello(const UciDefaults& d = {}) { return FRESH_LINE + uci_greeting(d); }

const Case CASES[] = {
    {"xboard_commands", nullptr,
     "xboard\nprotover 2\nping 7\nping\nPING  8 9 \nhard\neasy\nrandom\nwhite\nblack\n"
     "computer\naccepted\nanalyze\nexit\n?\nvar\nnovar\nunmove\nforce\npost\nnopost\n"
     "style c\nst 5\nsd 3\nsec 2\nlevel 40 5 0\ntime 100\notim 100\nnew\nresult\n"
     "foo bar\n\n   \nquit now\n",
     HELLO + "pong 7\npong \npong 8 9 \nError (unknown command): foo bar\n"
             "Error (unknown command): \nError (unknown command): \n",
     0, nullptr},
    {"xboard_old_protocol_gets_no_features", nullptr, "xboard\nprotover 1\nping 1\nend\n",
     FRESH_LINE + "pong 1\n", 0, nullptr},
    {"xboard_second_line_is_only_the_greeting", nullptr, "xboard\nping 1\nping 2\nquit\n",
     FRESH_LINE + "pong 2\n", 0, nullptr},
    {"xboard_end_of_input", nullptr, "xboard\nprotover 2\nping 1\n", HELLO + "pong 1\n", 2,
     nullptr},
    {"xboard_setboard_errors", nullptr,
     "xboard\nprotover 2\nsetboard\nsetboard 8/8/8/8/8/8/8/8 w - - 0 1\n"
     "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1\n"
     "setboard 4k3/8/8/8/8/8/8/4K2X w - - 0 1\ne2e4\ne7e5\n"
     "setboard 4k3/8/8/8/8/8/8/4K3 w\ne2e4\ne1e2\nquit\n",
     HELLO + "Error (Incomplete FEN): setboard\n"
             "Error (Each side must have exactly one king): setboard\n"
             "Error (Bad active color): setboard\n"
             "Error (Unrecognized piece): setboard\n"
             "Illegal move: e2e4\nIllegal move: e7e5\nIllegal move: e2e4\n",
     0, nullptr},
    // The engine stands at the initial position while the front end shows the position
    // it sent: every move and "go" are refused until "new" or a position that sets up.
    {"xboard_refused_setboard_refuses_moves_and_go", nullptr,
     "xboard\nprotover 2\nsetboard rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
     "e2e4\nresult *\ngo\nundo\nping 1\nnew\nforce\ne2e4\n"
     "setboard 8/8/8/8/8/8/8/8 w - - 0 1\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
     "e2e4\ne8d7\nquit\n",
     HELLO + "Error (Maximum 8 pawns plus promoted pieces): setboard\nIllegal move: e2e4\n"
             "Error (Maximum 8 pawns plus promoted pieces): go\n"
             "Error (Insufficient history): undo\npong 1\n"
             "Error (Each side must have exactly one king): setboard\n",
     0, nullptr},
    // undo takes back one move, remove two (the front end's and the engine's), as "take"
    // does; a record too short for it is refused with an error line.
    {"xboard_undo_and_remove", nullptr,
     "xboard\nprotover 2\nundo\nremove\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nsd 1\n"
     "go\nremove\nundo\ne8d7\ne1d2\nremove\ne1d2\nremove\nremove\n"
     "force\ne2e4\ne8d8\nundo\nundo\nundo\ne8d8\nquit\n",
     HELLO + "Error (Insufficient history): undo\nError (Insufficient history): remove\n"
             "move e2e4\nError (Insufficient history): remove\nIllegal move: e8d7\n"
             "move e8e7\nmove e8e7\nError (Insufficient history): remove\n"
             "Error (Insufficient history): undo\nIllegal move: e8d8\n",
     0, nullptr},
    // The front end's replies to the features and its draw offers get no answer; the
    // engine declines a draw by playing on.
    {"xboard_feature_replies_and_draw_offers_are_silent", nullptr,
     "xboard\nprotover 2\naccepted done\naccepted ping\nrejected variants\n"
     "REJECTED colors\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nsd 1\ngo\ndraw\ne8d7\n"
     "force\ndraw\nd7d6\nping 1\nquit\n",
     HELLO + "move e2e4\nmove e1e2\npong 1\n", 0, nullptr},
    // What comes from the input goes back as it came; the engine's own texts are
    // converted to UTF-8.
    {"xboard_input_passes_through_as_it_came", "lang deu\nlog 1\n",
     "xboard\nprotover 2\nping h\xc3\xa4llo\nz\xc3\xbcg\nsetboard 8/8/8/8/8/8/8/8 w - - 0 "
     "1\nquit\n",
     HELLO + "pong h\xc3\xa4llo\nError (unknown command): z\xc3\xbcg\n"
             "Error (Nur ein K\xc3\xb6nig auf jeder Seite): setboard\n",
     0, GERMAN_XBOARD_LOG.c_str()},
    // The options of the feature lines and the protocol's own settings: what they refuse,
    // written as errors of the command; what they take is silent.
    {"xboard_options_and_settings", nullptr,
     "xboard\nprotover 2\noption qcd=5\noption qcd=99\noption OwnBook=yes\noption Style=wild\n"
     "option  Style = aggressive \noption Clear Hash\noption nosuch=1\noption MultiPV\n"
     "option Hash=64\noption Move Overhead=5\nmemory x\nmemory -1\ncores 0\ncores two\n"
     "nps -1\nnps 1x\nmemory 64\ncores 2\nnps 0\nquit\n",
     HELLO + "Error (qcd takes a whole number from 0 to 64, not 99): option qcd=99\n"
             "Error (OwnBook takes 1 or 0, not yes): option OwnBook=yes\n"
             "Error (Style takes Normal, Aggressive or Conservative, not wild): option Style=wild\n"
             "Error (no option named nosuch): option nosuch=1\n"
             "Error (MultiPV needs a value): option MultiPV\n"
             "Error (no option named Hash): option Hash=64\n"
             "Error (no option named Move Overhead): option Move Overhead=5\n"
             "Error (memory takes a whole number of megabytes): memory x\n"
             "Error (memory takes a whole number of megabytes): memory -1\n"
             "Error (cores takes a whole number from 1): cores 0\n"
             "Error (cores takes a whole number from 1): cores two\n"
             "Error (nps takes a whole number from 0): nps -1\n"
             "Error (nps takes a whole number from 0): nps 1x\n",
     0, nullptr},
    // Outside analysis mode "." and "exit" say nothing; "hint" on a mate in one names it,
    // on a mated position nothing; "bk" out of book says so, in book lists the moves.
    {"xboard_hint_and_book_listing", nullptr,
     "xboard\nprotover 2\n.\nexit\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nhint\nbk\n"
     "force\nusermove a1a8\nusermove a1a8\nhint\nquit\n",
     HELLO + "Hint: a1a8\n no book moves for this position\n\nIllegal move: a1a8\n", 0, nullptr},
    {"xboard_move_errors", nullptr, "xboard\nprotover 2\ne2e5\nKe2\nhello\nquit\n",
     HELLO + "Illegal move: e2e5\nIllegal move: Ke2\nError (unknown command): hello\n", 0, nullptr},
    // Chess960: the front end's O-O and the king taking its rook are castling, the engine's
    // own castling is O-O (a castling not allowed is no move, as in standard chess); "new"
    // goes back to standard chess, other variants are refused.
    {"xboard_chess960_castling", nullptr,
     "xboard\nprotover 2\nnew\nvariant fischerandom\n"
     "setboard rk6/8/8/8/8/8/8/6KR w H - 0 1\nforce\nO-O-O\nO-O\nundo\ng1h1\nundo\n"
     "setboard 5k2/8/4Q2P/8/8/8/8/1K5R w H - 0 1\nsd 3\ngo\n"
     "new\nsetboard rk6/8/8/8/8/8/8/6KR w H - 0 1\nvariant crazyhouse\nquit\n",
     HELLO + "Error (unknown command): O-O-O\nmove O-O\n1-0 {Checkmate}\n"
             "Error (Invalid castling rights): setboard\n"
             "Error (unsupported variant): variant crazyhouse\n",
     0, nullptr},
    {"xboard_in_german_reads_english_letters", "lang deu\n",
     "xboard\nprotover 2\nsetboard 8/8/8/8/8/8/8/8 w - - 0 1\n"
     "setboard 8/4P3/8/8/8/8/k7/7K w - - 0 1\ne7e8q\na2b2\ne8e2\ne8e2\nquit\n",
     HELLO + "Error (Nur ein K\xc3\xb6nig auf jeder Seite): setboard\nIllegal move: e8e2\n", 0,
     nullptr},
    {"xboard_log", "log 1\n", "xboard\nprotover 2\nping 1\ntime 6000\nfoo\nquit\n",
     HELLO + "pong 1\nError (unknown command): foo\n", 0, XBOARD_LOG.c_str()},
    {"xboard_outside_input_is_harmless", nullptr,
     "xboard\nprotover 2\nping " + long_line('x', 600) + "\n" + long_line('z', 102400) +
         "\n\x01\x02\xff\xfe\nsd 123456789012345678901234567890\n"
         "st -99999999999999999999\nsec 99999999999999999999\n"
         "level 99999999999999999999 99999999999999999999 99999999999\n"
         "time 99999999999999999999999\notim -99999999999999999\nstyle \xff\n"
         "setboard " +
         long_line('8', 3000) + "\n%s%n%s%n\nping done\nquit\n",
     [] {
         // Lines are read in pieces of 513 characters and cut to 512.
         std::string out = HELLO + "pong " + long_line('x', 507) + "\n" +
                           "Error (unknown command): " + long_line('x', 92) + "\n";
         for (int i = 0; i < 102400 / 513; ++i)
             out += "Error (unknown command): " + long_line('z', 512) + "\n";
         out += "Error (unknown command): " + long_line('z', 102400 % 513) + "\n";
         out += "Error (unknown command): \x01\x02\xff\xfe\n";  // as it came
         out += "Error (Incomplete FEN): setboard\n";
         for (int i = 0; i < (3000 - 504) / 513; ++i)
             out += "Error (unknown command): " + long_line('8', 512) + "\n";
         out += "Error (unknown command): " + long_line('8', (3000 - 504) % 513) + "\n";
         out += "Illegal move: %s%n%s%n\npong done\n";  // "nn" reads as knight takes knight
         return out;
     }(),
     0, nullptr},
    {"console_english", nullptr, "1\n\nhelp\n\ntake\nxyz\ne5\nEND\n",
     console_start(ENGLISH) + help(ENGLISH) + press_enter(ENGLISH) + board(ENGLISH) + "\n1 " +
         msg(ENGLISH, 16) + "\n1 " + msg(ENGLISH, 10) + "\n1 " + msg(ENGLISH, 12) + "\n1 ",
     0, nullptr},
    {"console_spanish_from_the_menu_over_the_configuration", "lang deu\n", "2\n\ntake\nxyz\nquit\n",
     console_start(SPANISH) + msg(SPANISH, 16) + "\n1 " + msg(SPANISH, 10) + "\n1 ", 0, nullptr},
    {"console_german_from_the_configuration", "LANG DEUTSCH\n", "XBOARD\n\nzz\nquit\n",
     console_start(GERMAN) + msg(GERMAN, 10) + "\n1 ", 0, nullptr},
    // The words only a front end sends are no commands at the console.
    {"console_protocol_words_are_no_commands", nullptr,
     "1\n\nundo\nremove\ndraw\nrejected x\nquit\n",
     console_start(ENGLISH) + msg(ENGLISH, 10) + "\n1 " + msg(ENGLISH, 10) + "\n1 " +
         msg(ENGLISH, 10) + "\n1 " + msg(ENGLISH, 10) + "\n1 ",
     0, nullptr},
    {"console_force_and_take", nullptr, "1\n\nforce\ne4\ne5\ntake\ntake\nquit\n",
     console_start(ENGLISH) + "\n1 " +
         board(ENGLISH, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR") + "\n1 . . . " +
         board(ENGLISH, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR") + "\n2 " +
         board(ENGLISH) + "\n1 " + msg(ENGLISH, 16) + "\n1 ",
     0, nullptr},
    {"console_setboard_error_waits_for_enter", nullptr,
     "3\n\nsetboard 8/8/8/8/8/8/8/8 w - - 0 1\n\nquit\n",
     console_start(GERMAN) + "\nError (Nur ein K\xc3\xb6nig auf jeder Seite): setboard" +
         press_enter(GERMAN) + board(GERMAN) + "\n1 ",
     0, nullptr},
    {"xboard_force_mode_mate_is_announced_by_go", nullptr,
     "xboard\nprotover 2\nf2f3\ne7e5\ng2g4\nd8h4\ngo\nforce\ne2e4\ne2e4\nquit\n",
     HELLO + "0-1 {Checkmate}\nIllegal move: e2e4\n", 0, nullptr},
    {"xboard_force_mode_stalemate_is_announced_by_go", nullptr,
     "xboard\nprotover 2\nsetboard k7/8/8/2Q5/8/8/8/7K w - - 0 1\nc5b6\ngo\nquit\n",
     HELLO + "1/2-1/2 {Stalemate}\n", 0, nullptr},
    {"xboard_engine_mates", nullptr,
     "xboard\nprotover 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nsd 2\ngo\nping 1\n"
     "force\na1a8\nquit\n",
     HELLO + "move a1a8\n1-0 {Checkmate}\npong 1\nIllegal move: a1a8\n", 0, nullptr},
    {"console_engine_mates_in_german", nullptr,
     "3\n\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nsd 2\ngo\n\nquit\n",
     console_start(GERMAN) + board(GERMAN, "6k1/5ppp/8/8/8/8/8/R5K1") + "\n1 \n1 " +
         "\nDenke ... 0 sek\n1 Ta8#" + board(GERMAN, "R5k1/5ppp/8/8/8/8/8/6K1", true) +
         "\nPartie zu Ende\n1-0 {Matt}" + press_enter(GERMAN) + board(GERMAN) + "\n1 ",
     0, nullptr},
    {"xboard_engine_resigns_a_lost_game", nullptr,
     "xboard\nprotover 2\nsetboard k7/8/8/8/8/8/qq6/7K w - - 0 1\nsd 3\ngo\nforce\ne2e4\nquit\n",
     HELLO + "move h1g1\n0-1 {White resigns}\n", 0, nullptr},
    {"console_engine_resigns_in_spanish", nullptr,
     "2\n\nsetboard k7/8/8/8/8/8/qq6/7K w - - 0 1\nsd 3\ngo\n\nquit\n",
     console_start(SPANISH) + board(SPANISH, "k7/8/8/8/8/8/qq6/7K") + "\n1 \n1 " +
         "\nPensando ... 0 seg\n1 Rg1" + board(SPANISH, "k7/8/8/8/8/8/qq6/6K1", true) +
         "\nSe acab\xc3\xb3\n0-1 {Los blancos se rinden}" + press_enter(SPANISH) + board(SPANISH) +
         "\n1 ",
     0, nullptr},
    {"xboard_help_consumes_the_next_line", nullptr,
     "xboard\nprotover 2\nhelp\nping 1\nping 2\nquit\n",
     HELLO + text_of(ENGLISH, help_text) + "\n" + text_of(ENGLISH, press_enter_text) + "\n" +
         "pong 2\n",
     0, nullptr},
    {"uci_options_and_their_values", nullptr,
     "uci\nisready\nsetoption name hash value 8\nsetoption name Clear Hash\n"
     "setoption name ponder value TRUE\nsetoption name OwnBook value false\n"
     "setoption name MultiPV value 4\nsetoption name style value conservative\n"
     "setoption name QCD value 2\nsetoption name nad value 0\nsetoption name tsf value 60\n"
     "setoption name  Move   Overhead  value 250 \n"
     "setoption name Hash value -1\nsetoption name Hash value 65537\n"
     "setoption name MultiPV value 0\nsetoption name qcd value 65\n"
     "setoption name nad value 3x\nsetoption name tsf value\nsetoption name Ponder value yes\n"
     "setoption name Style value wild\nsetoption name Move Overhead value 5001\n"
     "setoption name Threads value 2\nsetoption hash value 8\nisready\nuci\nquit\n",
     uci_hello() + "readyok\n" +
         "info string Hash takes a whole number from 0 to 65536, not -1\n"
         "info string Hash takes a whole number from 0 to 65536, not 65537\n"
         "info string MultiPV takes a whole number from 1 to 256, not 0\n"
         "info string qcd takes a whole number from 0 to 64, not 65\n"
         "info string nad takes a whole number from 0 to 64, not 3x\n"
         "info string tsf needs a value\n"
         "info string Ponder takes true or false, not yes\n"
         "info string Style takes Normal, Aggressive or Conservative, not wild\n"
         "info string Move Overhead takes a whole number from 0 to 5000, not 5001\n"
         "info string setoption takes: name <option> [value <value>]\n"
         "readyok\n" +
         uci_greeting({8, "true", "false", 4, "Conservative", 2, 0, 60, 250, 2}),
     0, nullptr},
    {"uci_commands_that_do_nothing_and_errors", nullptr,
     "uci\ndebug on\nregister later\nstop\nponderhit\nfoo bar\n\nucinewgame\n"
     "position startpos moves e2e4 zz\nposition\nposition fen 8/8/8/8/8/8/8/8 w - - 0 1\n"
     "isready\nQUIT\n",
     uci_hello() + "info string unknown command: foo bar\n" +
         "info string illegal move zz: the position stays as it was\n"
         "info string position needs startpos or fen\n"
         "info string bad FEN: Each side must have exactly one king\nreadyok\n",
     0, nullptr},
    {"uci_game_over_has_no_move", nullptr,
     "uci\nposition startpos moves f2f3 e7e5 g2g4 d8h4\ngo depth 3\nquit\n",
     uci_hello() + "bestmove 0000\n", 0, nullptr},
    {"uci_options_take_their_defaults_from_the_configuration",
     "hash 8\nqcd 3\nnad 2\ntsf 5\nthreads 3\n", "uci\nquit\n",
     uci_hello({.hash = 8, .qcd = 3, .nad = 2, .tsf = 5, .threads = 3}), 0, nullptr, 8},
    {"uci_log", "log 1\n", "uci\nisready\nfoo\nquit\n",
     uci_hello() + "readyok\ninfo string unknown command: foo\n", 0,
     [] {
         static const std::string log = "[input]uci\n" + uci_greeting() +
                                        "[input]isready\nreadyok\n[input]foo\n"
                                        "info string unknown command: foo\n[input]quit\n";
         return log.c_str();
     }()},
    {"uci_end_of_input", nullptr, "uci\nisready\n", uci_hello() + "readyok\n", 2, nullptr},
    {"end_of_input_at_the_menu", "log 1\n", "", "", 2, ""},
    {"end_of_input_inside_a_line", "log 1\n", "xboard\nprotover 2\nping 1\nping 2",
     HELLO + "pong 1\npong 2\n", 2, LOG_INSIDE_A_LINE.c_str()},
    {"end_of_input_inside_a_console_move", nullptr, "1\n\nforce\ne4",
     console_start(ENGLISH) + "\n1 " +
         board(ENGLISH, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR") + "\n1 . . . ",
     2, nullptr},
    // The reader sees the end while the engine searches; the move still comes.
    {"end_of_input_during_a_search", nullptr,
     "xboard\nprotover 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nsd 2\ngo\n",
     HELLO + "move a1a8\n1-0 {Checkmate}\n", 2, nullptr},
    {"end_of_input_at_the_help_prompt", nullptr, "1\n", help(ENGLISH) + press_enter(ENGLISH), 2,
     nullptr},
    {"no_transposition_table", "hash 0\n", "xboard\nprotover 2\nquit\n", HELLO, 0, nullptr, 0},
    {"ignored_configuration_lines", "; hash 0\n  ;hash 0\nhash -1\nfut1 1\nlog 3\n",
     "xboard\nprotover 2\nquit\n", HELLO, 0, nullptr, 16},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Transcript : public ::testing::TestWithParam<Case> {};

TEST_P(Transcript, OutputLogAndStatus) {
    const Case& c = GetParam();
    Session run = session(c.input, c.ini);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, prologue(c.mb) + c.out);
    if (c.log) {
        ASSERT_TRUE(run.has_log);
        EXPECT_EQ(run.log, LOG_HEADER + c.log + exit_line(c.status));
    } else {
        EXPECT_FALSE(run.has_log);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The log holds everything print_line shows, framed the same way, and every input line,
// but not the board, the banner or the menu.
TEST(TranscriptLog, ConsoleLogOmitsTheBoard) {
    Session run = session("1\n\nnew\nquit\n", "log 1\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log, LOG_HEADER + "[input]1\n" + help(ENGLISH) + press_enter(ENGLISH) +
                           "[input]\n\n1 [input]new\n\n1 [input]quit\n" + exit_line(0));
}

TEST(TranscriptLog, SpanishTextsReachTheLogAsOnTheConsole) {
    Session run = session("2\n\nxyz\nquit\n", "log 2\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nInvalido - vuelve hacerlo: "), std::string::npos);
    EXPECT_EQ(run.log, LOG_HEADER + "[input]2\n" + help(SPANISH) + press_enter(SPANISH) +
                           "[input]\n\n1 [input]xyz\n" + msg(SPANISH, 10) + "\n1 [input]quit\n" +
                           exit_line(0));
    EXPECT_NE(run.log.find("notaci\xc3\xb3n"), std::string::npos);
}

// A mate in two found by the engine is announced after its first move.
TEST(TranscriptEngine, MateAnnouncement) {
    Session run = session("1\n\nsetboard 7k/8/8/8/8/8/R7/1R5K w - - 0 1\nsd 6\ngo\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::regex_search(
        run.out,
        std::regex("\nThinking \\.\\.\\. [0-9]+ sec\n1 R[a-h1-8]?x?[a-h][1-8]\\+?\nMate in 1\n")))
        << run.out;
}

// The move comes within the hard limit that the [clock] line announces, with the
// default settings and with "st 1" (which also answers within its second); the log
// counts centiseconds by the engine's own clock.
TEST(TranscriptEngine, MovesComeWithinTheHardLimit) {
    // The clock is read between nodes: a few milliseconds, more under the sanitizer.
#if defined(QUIRN_SANITIZE)
    constexpr int OVERSHOOT_CS = 5;
#else
    constexpr int OVERSHOOT_CS = 2;
#endif
    for (const char* setting : {"", "st 1"}) {
        // A live dialogue: a line sent during the search would be read at once.
        EngineProcess engine(EngineFiles{{"quirn.ini", "log 1\n"}});
        ASSERT_TRUE(engine.started());
        for (const char* line :
             {"xboard", "protover 2",
              "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"})
            engine.send(line);
        if (*setting) engine.send(setting);
        engine.send("go");
        const std::string move = engine.wait_for("move ", 10000).first;
        EXPECT_TRUE(std::regex_match(move, std::regex("move [a-h][1-8][a-h][1-8]"))) << move;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(5000), 0);
        const std::string log = engine.file("quirn.log");
        std::smatch clock, think;
        ASSERT_TRUE(std::regex_search(log, clock, std::regex("\n\\[clock\\] .* abort=(\\d+)\n")))
            << log;
        ASSERT_TRUE(std::regex_search(log, think, std::regex("\n\\[think\\] et=(\\d+) "))) << log;
        EXPECT_LE(std::stoi(think[1]), std::stoi(clock[1]) + OVERSHOOT_CS) << log;
        if (*setting) {
            EXPECT_LE(std::stoi(think[1]), 100) << log;
        }
    }
}

TEST(TranscriptEngine, BenchConsumesTheNextLine) {
#if defined(QUIRN_SANITIZE)
    GTEST_SKIP() << "the benchmark searches too long under the sanitizer";
#endif
    Session run = session("xboard\nprotover 2\nbench\nping 1\nping 2\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::regex_search(
        run.out,
        std::regex("feature done=1\nbench \n\\*{6} n/s = [0-9]+/[0-9]+\\.[0-9]{2} = [0-9]+\n"
                   "Press \"Enter\": \npong 2\n$")))
        << run.out;
}

// The front end may keep standard input open after "quit": the reader thread must not
// hold the process back.
TEST(TranscriptExit, QuitWhileInputStaysOpen) {
    Session run = run_binary(
        {.input = "xboard\nprotover 2\nquit\n", .timeout_seconds = 1, .input_open_seconds = 2});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prologue() + HELLO);
}

// A log that cannot be opened leaves logging off; the console does not hear of it,
// standard error does.
TEST(TranscriptLog, UnopenableLogLeavesTheConsoleAlone) {
    Session run = session("xboard\nprotover 2\nping 1\nquit\n", "log 1\n", "mkdir quirn.log &&");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prologue() + HELLO + "pong 1\n");
    EXPECT_EQ(run.err, "quirn: cannot open quirn.log: Is a directory; playing on without a log\n");
}

// A hash size beyond the machine is cut to what can be had, and the report says so.
TEST(TranscriptMemory, HugeHashIsCutToWhatFits) {
#if defined(QUIRN_SANITIZE)
    GTEST_SKIP() << "the address-space limit does not work with the sanitizer";
#endif
    Session run = session("xboard\nprotover 2\nping 1\nquit\n", "hash 99999999999999999999999\n",
                          "ulimit -v 600000 &&");
    EXPECT_EQ(run.status, 0);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.out, found, std::regex("mem ok\\.  (\\d+) mb hash\\.\n")))
        << run.out;
    int mb = std::stoi(found[1]);
    EXPECT_GE(mb, 2);
    EXPECT_LE(mb, 512);
    EXPECT_NE(run.out.find(HELLO + "pong 1\n"), std::string::npos);
}

}  // namespace

namespace {

// The engine under an address-space limit of kb kilobytes (RLIMIT_AS of the child).
Session session_within(int kb) {
    return session("xboard\nprotover 2\nping 1\nquit\n", nullptr,
                   "ulimit -v " + std::to_string(kb) + " &&");
}

// With too little memory for its tables the engine reports the failed allocation with
// status 1. The tightest limit under which the program still loads is searched for
// (status 127 below it); there the tables cannot be had. Above it, page by page up to the
// first limit with room for the tables, every run either reports the failure or plays:
// whatever allocation fails first, the engine never dies of it.
TEST(TranscriptMemory, TightAddressSpace) {
#if defined(QUIRN_SANITIZE)
    GTEST_SKIP() << "the address-space limit does not work with the sanitizer";
#endif
    int low = 1024, high = 262144;  // KB: the loader fails below, the engine plays above
    ASSERT_EQ(session_within(low).status, 127);
    ASSERT_EQ(session_within(high).status, 0);
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (session_within(middle).status == 127 ? low : high) = middle;
    }
    Session tightest = session_within(high);
    EXPECT_EQ(tightest.status, 1) << high << " KB: " << tightest.out;
    EXPECT_NE(tightest.out.find("\nERROR:  Memory allocation failed.\n"), std::string::npos)
        << tightest.out;
    EXPECT_EQ(tightest.out.find("mem ok"), std::string::npos) << tightest.out;
    for (int kb = high + 4;; kb += 4) {
        Session run = session_within(kb);
        if (run.status == 0) {
            EXPECT_NE(run.out.find(HELLO + "pong 1\n"), std::string::npos) << run.out;
            break;
        }
        EXPECT_EQ(run.status, 1) << kb << " KB: " << run.out;
        EXPECT_NE(run.out.find("\nERROR:  Memory allocation failed.\n"), std::string::npos)
            << kb << " KB: " << run.out;
        ASSERT_LT(kb, high + 65536) << "no room for the tables 64 MB above the loader's needs";
    }
}

}  // namespace

namespace {

// For sessions that need more plumbing than redirected files: runs a bash script in a
// scratch directory holding "input" and quirn.ini. The script starts the engine as
// "$QUIRN", puts its standard output and error in "stdout" and "stderr" and its exit
// status in the file "status".
Session scripted_session(const std::string& script, const std::string& input) {
    Session run;
    ScratchDir dir;
    if (dir.path.empty()) return run;
    write_file(dir / "input", input);
    write_file(dir / "quirn.ini", "log 1\n");
    write_file(dir / "script", "export NO_COLOR=1 QUIRN='" QUIRN_BINARY "'\n" + script);
    std::system(("cd '" + dir.path + "' && bash script").c_str());
    std::string status = read_file(dir / "status");
    if (!status.empty()) run.status = std::atoi(status.c_str());
    run.out = read_file(dir / "stdout");
    run.err = read_file(dir / "stderr");
    // The only log these sessions keep is a plain file (never a link to a device).
    run.has_log = std::filesystem::is_regular_file(dir / "quirn.log") &&
                  !std::filesystem::is_symlink(dir / "quirn.log");
    if (run.has_log)
        run.log = std::regex_replace(
            read_file(dir / "quirn.log"),
            std::regex("\\*\\*\\*\\* quirn\\.log  \\d\\d/\\d\\d/\\d\\d \\*\\*\\*\\*"),
            "**** quirn.log  MM/DD/YY ****");
    return run;
}

// Standard input or output taken away: the engine ends with status 2, as at the end of
// its input, with the exit line in the log, and never hangs or dies on a signal.
struct LostStream {
    const char* name;
    const char* redirections;  // of the engine's standard input and output
    std::string out;
};

const LostStream LOST_STREAMS[] = {
    {"input_closed_at_start", "<&- > stdout", prologue()},
    {"input_unreadable", "< / > stdout", prologue()},  // a directory: every read fails
    {"output_closed_at_start", "< input >&-", ""},
    {"output_on_a_full_disk", "< input > /dev/full", ""},
};

TEST(TranscriptResources, StandardStreamTakenAway) {
    for (const LostStream& c : LOST_STREAMS) {
        Session run = scripted_session(std::string("timeout 60 \"$QUIRN\" ") + c.redirections +
                                           " 2> stderr; echo $? > status\n",
                                       "xboard\nprotover 2\nquit\n");
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.log, LOG_HEADER + exit_line(2)) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// The reader of standard output goes away after the greeting; the next reply fails.
// The log keeps that reply and the exit line.
TEST(TranscriptResources, OutputPipeClosedByItsReader) {
    std::string greeting = prologue() + HELLO;
    Session run = scripted_session(
        "trap '' PIPE\n"
        "mkfifo to_engine from_engine\n"
        "head -c " +
            std::to_string(greeting.size()) +
            " < from_engine > stdout & reader=$!\n"
            "timeout 60 \"$QUIRN\" < to_engine > from_engine 2> stderr & engine=$!\n"
            "exec 3> to_engine\n"
            "printf 'xboard\\nprotover 2\\n' >&3\n"
            "wait $reader\n"
            "printf 'ping 1\\nquit\\n' >&3\n"
            "wait $engine; echo $? > status\n",
        "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, greeting);
    EXPECT_EQ(run.log, LOG_HEADER + "[input]xboard\n[input]protover 2\n" + LOGGED_HELLO +
                           "[input]ping 1\npong 1\n" + exit_line(2));
}

// A log that cannot be written, on a full disk or past the file-size limit, is given up
// with a word on standard error; the session goes on untouched.
TEST(TranscriptResources, LogOnAFullDisk) {
    Session run =
        session("xboard\nprotover 2\nping 1\nquit\n", "log 1\n", "ln -s /dev/full quirn.log &&");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prologue() + HELLO + "pong 1\n");
    EXPECT_EQ(run.err,
              "quirn: cannot write quirn.log: No space left on device; playing on without a log\n");
}

TEST(TranscriptResources, LogPastTheFileSizeLimit) {
    std::string quiet;  // logged, but no reply
    for (int i = 0; i < 300; ++i) quiet += "easy\n";
    Session run =
        session("xboard\nprotover 2\n" + quiet + "ping 1\nquit\n", "log 1\n", "ulimit -f 2 &&");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prologue() + HELLO + "pong 1\n");
    EXPECT_EQ(run.err, "quirn: cannot write quirn.log: File too large; playing on without a log\n");
    std::string whole = LOG_HEADER + "[input]xboard\n[input]protover 2\n" + LOGGED_HELLO;
    for (int i = 0; i < 300; ++i) whole += "[input]easy\n";
    ASSERT_GT(run.log.size(), 0u);
    EXPECT_LE(run.log.size(), 2048u);
    EXPECT_EQ(whole.compare(0, run.log.size(), run.log), 0) << run.log;
}

// In a folder the engine may not write to, the log cannot be made: a word on standard
// error, and the session goes on. (Root writes anywhere, so it runs without privileges.)
TEST(TranscriptResources, ReadOnlyFolder) {
    Session run = scripted_session(
        ": > stdout; : > stderr; : > status\n"
        "drop=''; [ \"$(id -u)\" = 0 ] && drop='setpriv --bounding-set=-all --inh-caps=-all'\n"
        "chmod 555 .\n"
        "$drop timeout 60 \"$QUIRN\" < input > stdout 2> stderr; echo $? > status\n"
        "chmod 755 .\n",
        "xboard\nprotover 2\nping 1\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, prologue() + HELLO + "pong 1\n");
    EXPECT_EQ(run.err,
              "quirn: cannot open quirn.log: Permission denied; playing on without a log\n");
    EXPECT_FALSE(run.has_log);
}

}  // namespace

// "hint" at the console names a move in the language's notation and plays nothing: the
// same side is to move after it.
TEST(TranscriptConsole, HintNamesAMoveAndPlaysNothing) {
    Session run = session("3\n\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nhint\nhint\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\nTipp: Ta8#\n1 \nTipp: Ta8#\n1 "), std::string::npos) << run.out;
}
