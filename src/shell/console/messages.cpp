/*
 * Looks up the shell's texts in constant tables by row and language column, and keeps two writable
 * strings of piece letters that follow the language. set_language stores the choice in the shared
 * setting language and rebuilds the letters. Apart from english_message, the lookups read that
 * setting anew on each call, so a change shows in the next text, while the letters change only
 * through set_language. Texts come out as the code page 437 bytes of the tables; a caller that
 * needs UTF-8 passes them through to_utf8.
 */
#include "shell/console/messages.h"

#include "shell/settings/settings.h"

namespace {

// The number of columns in each table below, in the order English, Spanish, German (0, 1, 2). A
// further language needs an entry in every table: the compiler accepts a row that is too short and
// fills it with null pointers.
constexpr int LANGUAGE_COUNT = 3;

// Piece letters per language, indexed by piece type; 0 and 4 stand for no piece.
constexpr const char* LETTERS[LANGUAGE_COUNT] = {" PKN BRQ", " PRC ATD", " BKS LTD"};

// One row per message: English, Spanish, German. Non-ASCII letters are code page 437
// bytes; a literal is split where the letter after an escape is a hexadecimal digit.
constexpr const char* MESSAGES[MESSAGE_COUNT][LANGUAGE_COUNT] = {
    {"Game over", "Se acab\xa2", "Partie zu Ende"},
    {"1-0 {Checkmate}", "1-0 {Jaque mate}", "1-0 {Matt}"},
    {"0-1 {Checkmate}", "0-1 {Jaque mate}", "0-1 {Matt}"},
    {"1-0 {Black resigns}", "1-0 {Los negros se rinden}", "1-0 {Schwarz gibt auf}"},
    {"0-1 {White resigns}", "0-1 {Los blancos se rinden}", "0-1 {Wei\xdf gibt auf}"},
    {"1/2-1/2 {Stalemate}", "1/2-1/2 {Ahogado}", "1/2-1/2 {Patt}"},
    {"1/2-1/2 {3 repetitions}", "1/2-1/2 {3 repeticiones}", "1/2-1/2 {Dreifache Zugwiederholung}"},
    {"1/2-1/2 {50 move rule}", "1/2-1/2 {regla de 50 movimientos}", "1/2-1/2 {50-Z\x81ge-Regel}"},
    {"1/2-1/2 {Insufficient force}", "1/2-1/2 {Material insuficiente}",
     "1/2-1/2 {Ungen\x81gendes Material}"},
    {"1/2-1/2 {Draw agreed}", "1/2-1/2 {Tablas por acuerdo}", "1/2-1/2 {Remis vereinbart}"},
    {"Invalid - redo: ", "Invalido - vuelve hacerlo: ", "Ung\x81ltig - wiederholen: "},
    {"Ambiguous - redo: ", "Ambiguo - vuelve hacerlo: ", "Mehrdeutig - wiederholen: "},
    {"Illegal move - redo: ", "Jugada ilegal - vuelve hacerlo: ", "Illegaler Zug - wiederholen: "},
    {"Thinking ... ", "Pensando ... ", "Denke ... "},
    {"sec", "seg", "sek"},
    {"0 0 0 0 (Book)", "0 0 0 0 (Libro)", "0 0 0 0 (Buch)"},
    {"Insufficient history", "Historia insuficiente", "Ungen\x81gende Partiedaten"},
    {"Mate in", "Jaque mate en", "Matt in"},
    {"No pawns allowed on 1st rank", "Peones no permitido en primera fila",
     "Keine Bauern auf der Grundreihe erlaubt"},
    {"Each side must have exactly one king", "Un solo Rey", "Nur ein K\x94nig auf jeder Seite"},
    // The Spanish text has blanks where accented letters once stood; kept as it is shown.
    {"Maximum 8 pawns plus promoted pieces", "Peones m s promociones 8 como m ximo",
     "H\x94"
     "chstens acht Bauern inkl. Umwandlungen"},
    {"Incomplete FEN", "FEN incompleta", "FEN unvollst\x84ndig"},
    {"Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"Color not moving is in check", "Jaque al Rey sin turno",
     "Seite nicht am Zug steht im Schach"},
    {"Invalid enpassant square", "Casilla enpassant invalida", "Ung\x81ltiges en-passant-Feld"},
    {"Invalid castling rights", "Enroques invalidos", "Ung\x81ltige Rochaderechte"},
};

// The row order must match enum ConsoleText, because console_text uses the enum value as the row.
// The translations of a format must take the same arguments in the same order, since the caller
// passes the same ones whatever the language: the refusal of elo has two %d in all three columns.
constexpr const char* CONSOLE_TEXTS[CONSOLE_TEXT_COUNT][LANGUAGE_COUNT] = {
    {"Playing strength: %d Elo", "Fuerza de juego: %d Elo", "Spielst\x84rke: %d Elo"},
    {"Playing strength: full", "Fuerza de juego: completa", "Spielst\x84rke: volle"},
    {"elo takes a number from %d to %d, or off", "elo toma un n\xa3mero de %d a %d, u off",
     "elo nimmt eine Zahl von %d bis %d oder off"},
    {"Hint", "Sugerencia", "Tipp"},
    {"Book: %s", "Libro: %s", "Buch: %s"},
    {"Book: built-in", "Libro: el propio", "Buch: das eingebaute"},
    {"Book %s refused: %s", "Libro %s rechazado: %s", "Buch %s abgelehnt: %s"},
    {"Game written to %s", "Partida escrita en %s", "Partie geschrieben in %s"},
    {"Game not written to %s: %s", "Partida no escrita en %s: %s",
     "Partie nicht geschrieben in %s: %s"},
    {"Chess960: start position %d", "Ajedrez960: posici\xa2n inicial %d",
     "Schach960: Startstellung %d"},
    {"960 takes a start position from 0 to %d", "960 toma una posici\xa2n inicial de 0 a %d",
     "960 nimmt eine Startstellung von 0 bis %d"},
};

// Help screens: two lines of introduction, an empty line, the commands with their
// column padded to 12 characters, an empty line.
constexpr const char* HELP[LANGUAGE_COUNT] = {
    "Enter moves in algebraic notation, ie e4, Nf3, O-O\n"
    "Quirn understands the following commands:\n"
    "\n"
    "end         Quit\n"
    "help        Display help\n"
    "new         New game\n"
    "force       Computer stops moving until given \"go\"\n"
    "go          Change colors/Make the computer move\n"
    "post        Show thinking lines\n"
    "nopost      Hide thinking lines\n"
    "sec ##      Thinking time, ## = seconds per move\n"
    "style N|A|C Play style, Normal, Agressive, Conservative\n"
    "take        Take back last move\n"
    "bench       Show nodes per second\n"
    "elo ####    Playing strength in Elo, 800 to 2000; elo off: full\n"
    "hint        Suggest a move\n"
    "book FILE   Polyglot opening book; book alone: the built-in book\n"
    "pgn FILE    Append the game so far to a PGN file\n"
    "960 ###     Chess960 game from start position 0 to 959; 960 alone: random\n"
    "\n",

    "Entra las jugadas en notaci\xa2n algebraica pej e4, Cf3, O-O\n"
    "Quirn entiende los mandos siguientes:\n"
    "\n"
    "end         Terminar\n"
    "help        Para mostrar ayuda\n"
    "new         Juego nuevo\n"
    "force       La computadora no se mueve hasta que le des \"go\"\n"
    "go          Cambio de colores/Haz que la computadora se mueva\n"
    "post        Muestra l\xa1neas de pensar\n"
    "nopost      No muestres l\xa1neas de pensar\n"
    "sec ##      Tiempo de pensar, ## = segundos por jugada\n"
    "style N|A|C Estilo de jugar, Normal, Agresivo, Conservador\n"
    "take        Para retirar la ultima jugada\n"
    "bench       Muestra nodos por segundo\n"
    "elo ####    Fuerza de juego en Elo, 800 a 2000; elo off: completa\n"
    "hint        Sugiere una jugada\n"
    "book FILE   Libro polyglot de aperturas; book solo: el propio\n"
    "pgn FILE    A\xa4"
    "ade la partida a un fichero PGN\n"
    "960 ###     Partida de ajedrez960 desde la posici\xa2n 0 a 959; 960 solo: al azar\n"
    "\n",

    "Geben Sie Z\x81ge in algebraischer Notation ein, also etwa e4, Sf3, O-O\n"
    "Quirn versteht die folgenden Befehle:\n"
    "\n"
    "end         Programm beenden\n"
    "help        Hilfe anzeigen\n"
    "new         Neues Spiel\n"
    "force       Computer zieht nicht, bis er \"go\" erh\x84lt\n"
    "go          Seiten wechseln/Computer ziehen lassen\n"
    "post        Denkausgabe ein\n"
    "nopost      Denkausgabe aus\n"
    "sec ##      Bedenkzeit, ## = Sekunden pro Zug\n"
    "style N|A|C Spielstil normal, agressiv, konservativ\n"
    "take        Letzten Zug zur\x81"
    "cknehmen\n"
    "bench       Knoten pro Sekunde zeigen\n"
    "elo ####    Spielst\x84rke in Elo, 800 bis 2000; elo off: volle\n"
    "hint        Zug vorschlagen\n"
    "book FILE   Polyglot-Er\x94"
    "ffnungsbuch; book allein: das eingebaute\n"
    "pgn FILE    Partie bis hier an eine PGN-Datei anh\x84ngen\n"
    "960 ###     Schach960-Partie ab Startstellung 0 bis 959; 960 allein: zuf\x84llig\n"
    "\n",
};

// The German literal is split because "c" is a hexadecimal digit: written in one piece, \x81c
// would be read as a single escape.
constexpr const char* PRESS_ENTER[LANGUAGE_COUNT] = {
    "Press \"Enter\": ",
    "Oprime \"Enter\": ",
    "Dr\x81"
    "cken Sie \"Enter\": ",
};

// The language index, safe against a value that was never set through set_language.
int current_language() { return language >= 0 && language < LANGUAGE_COUNT ? language : 0; }

}  // namespace

// Starts out with the English letters, so it can be read before the first set_language. The ninth
// character is the terminator.
char piece_letters[9] = " PKN BRQ";
// The same positions in lower case; both strings must change together, as code may pick either one
// for the same piece type.
char piece_letters_lower[9] = " pkn brq";

// The argument counts from 1 but the setting from 0: n = 3 stores 2 and takes the German row, so
// that type 3, the knight, becomes "S" and "s". Any other n, such as 0, leaves the setting alone
// and rebuilds the letters from it, which brings them into line if language was assigned directly.
void set_language(int n) {
    if (n >= 1 && n <= LANGUAGE_COUNT) language = n - 1;
    // Read through current_language, so that a setting out of range falls back to English instead
    // of indexing past the table.
    const char* letters = LETTERS[current_language()];
    for (int i = 0; i < 8; ++i) {
        char c = letters[i];
        piece_letters[i] = c;
        // Only A to Z are lowered; the blanks at 0 and 4 pass through, which keeps both strings
        // aligned by piece type.
        piece_letters_lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    piece_letters[8] = piece_letters_lower[8] = '\0';
}

const char* message(int index) {
    if (index < 0 || index >= MESSAGE_COUNT) return "???";
    return MESSAGES[index][current_language()];
}

// Reads column 0 directly and ignores the setting, so English must remain the first column.
const char* english_message(int index) {
    if (index < 0 || index >= MESSAGE_COUNT) return "???";
    return MESSAGES[index][0];
}

const char* help_text() { return HELP[current_language()]; }

// Unlike message, this has no range check: text must be one of the real entries, below
// CONSOLE_TEXT_COUNT.
const char* console_text(ConsoleText text) { return CONSOLE_TEXTS[text][current_language()]; }

const char* press_enter_text() { return PRESS_ENTER[current_language()]; }

// Builds the result byte by byte: ASCII is copied, and a higher byte is replaced by its two-byte
// sequence from the table. "Z\x81ge" has four bytes and comes out as five: Z, c3, bc, g, e. The
// input must end in a zero byte; an empty text gives an empty string.
std::string to_utf8(const char* cp437) {
    // The code page 437 letters of these texts; 0xdf stands for the sharp s here.
    struct Letter {
        unsigned char byte;
        const char* utf8;
    };
    // Has an entry for each non-ASCII byte that the tables above use. A new text with another such
    // letter needs its entry here too, or the letter comes out as "?".
    static constexpr Letter LETTERS_USED[] = {
        {0x81, "\xc3\xbc"}, {0x84, "\xc3\xa4"}, {0x94, "\xc3\xb6"}, {0xa1, "\xc3\xad"},
        {0xa2, "\xc3\xb3"}, {0xa3, "\xc3\xba"}, {0xa4, "\xc3\xb1"}, {0xdf, "\xc3\x9f"},
    };
    std::string out;
    for (const char* p = cp437; *p != '\0'; ++p) {
        // Plain char may be signed. Without the cast, 0x81 would be negative there, pass the test
        // for ASCII below and be copied unconverted.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // A byte that is none of our letters becomes "?", so the output stays valid UTF-8.
        const char* letter = "?";
        // The bytes in the table are distinct, so at most one entry matches and the loop can run
        // to its end without a break.
        for (const Letter& l : LETTERS_USED)
            if (l.byte == c) letter = l.utf8;
        out += letter;
    }
    return out;
}
