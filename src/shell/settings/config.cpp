#include "shell/settings/config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

#include "shell/console/messages.h"
#include "shell/records/game_record.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

namespace {

// The keys of the configuration file besides the options' own (hash, threads, qcd, nad,
// tsf: the options table gives their names and ranges). "easy", "hard", "fut1" and
// "fut2" are known keys that have no effect; "elo" is the playing strength, "book" a
// polyglot book file, "pgn" the file every game is kept in.
enum ConfigKey : int {
    INI_EASY,
    INI_HARD,
    INI_LOG,
    INI_FUT1,
    INI_FUT2,
    INI_LANG,
    INI_ELO,
    INI_BOOK,
    INI_PGN,
    CONFIG_KEY_COUNT,
};

constexpr Keyword<ConfigKey> CONFIG_KEYS[] = {
    {"easy", INI_EASY}, {"hard", INI_HARD}, {"log", INI_LOG},
    {"fut1", INI_FUT1}, {"fut2", INI_FUT2}, {"lang", INI_LANG},
    {"elo", INI_ELO},   {"book", INI_BOOK}, {"pgn", INI_PGN},
};
static_assert(std::size(CONFIG_KEYS) == CONFIG_KEY_COUNT && keywords_in_order(CONFIG_KEYS),
              "one word per configuration key, in the order of the ConfigKey values");
constexpr auto CONFIG_KEY_WORDS = keyword_words(CONFIG_KEYS);

// The value words of "lang": their index plus one is the number set_language takes.
constexpr Keyword<int> LANGUAGE_NAMES[] = {{"eng", 0}, {"esp", 1}, {"deu", 2}};
static_assert(keywords_in_order(LANGUAGE_NAMES));
constexpr auto LANGUAGE_NAME_WORDS = keyword_words(LANGUAGE_NAMES);

// The book file of the last "book" line: opened once the whole file is read, when the
// log that reports a refusal is open whatever the order of the lines.
char book_file[128] = "";

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A line whose key is an option's name: the value is read leniently and kept within the
// option's range as its rule says. False when the key is no option of the file.
bool apply_option_line(char* text) {
    // find_keyword's rules: the first word, in any case, shorter than twelve characters.
    for (std::size_t i = 0; i < ENGINE_OPTION_COUNT; ++i) {
        const EngineOption& option = ENGINE_OPTIONS[i];
        if (option.ini == INI_NONE) continue;
        char key[12];
        int length = 0;
        for (; option.name[length] && length < 11; ++length)
            key[length] = char(std::tolower(static_cast<unsigned char>(option.name[length])));
        key[length] = 0;
        const char* words[] = {key, ""};
        if (find_keyword(text, words) != 0) continue;
        int value = parse_int(text);
        if (option.ini == INI_CLAMPED)
            option.set(clamp(value, option.min, option.max));
        else if (value >= option.min)
            option.set(value);
        return true;
    }
    return false;
}

void open_log(const char* mode) {
    if (log_stream) std::fclose(log_stream);
    log_stream = std::fopen(LOG_FILE_NAME, mode);
    if (!log_stream)
        report_file_problem("cannot open", LOG_FILE_NAME, errno, "playing on without a log");
}

}  // namespace

void apply_config_line(char* text) {
    // A comment starts with ";" in the first column; a line that starts with blanks
    // goes to the keyword lookup like any other.
    if (text[0] == ';' || text[0] == '\n') return;
    if (apply_option_line(text)) return;
    const int key = find_keyword(text, CONFIG_KEY_WORDS.data());
    switch (key) {
        case INI_LOG:
            switch (parse_int(text)) {
                case 1:
                    open_log("w");
                    break;
                case 2:
                    open_log("a");
                    break;
                default:
                    break;
            }
            break;
        case INI_ELO:
            // 0 (or less) plays at full strength; another rating is kept within the range.
            set_playing_elo(std::max(parse_int(text), 0));
            break;
        case INI_BOOK:
        case INI_PGN: {
            // The rest of the line, without the blanks and the line end around it.
            int length = int(std::strlen(text));
            while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
                text[--length] = 0;
            if (key == INI_BOOK)
                std::snprintf(book_file, sizeof book_file, "%s", text);
            else
                std::snprintf(pgn_file, sizeof pgn_file, "%s", text);
            break;
        }
        case INI_LANG: {
            // Only the first three letters of the value name the language.
            int length = 0;
            while (length < 3 && text[length]) ++length;
            text[length] = 0;
            // "eng", "esp", "deu" give 1, 2, 3; anything else gives 0, which keeps the
            // language (and still refreshes the piece letters).
            set_language(find_keyword(text, LANGUAGE_NAME_WORDS.data()) + 1);
            break;
        }
        default:
            break;
    }
}

void read_config() {
    std::FILE* file = std::fopen(CONFIG_FILE_NAME, "r");
    if (!file) return;
    read_config_file(file);
    std::fclose(file);
}

void read_config_file(std::FILE* file) {
    // A line longer than 127 characters arrives in pieces, each handled as a line.
    char piece[128];
    book_file[0] = 0;
    while (std::fgets(piece, sizeof piece, file)) apply_config_line(piece);
    if (log_stream) {
        std::time_t now = std::time(nullptr);
        char date[16] = "00/00/00";
        if (const std::tm* local = std::localtime(&now))
            std::strftime(date, sizeof date, "%m/%d/%y", local);
        log_line(log_stream, "**** %s  %s ****", LOG_FILE_NAME, date);
    }
    if (!book_file[0]) return;
    // A refused book leaves the built-in one in use; the log (when there is one) says why.
    const char* refused = set_book_file(book_file);
    if (refused && log_stream)
        log_line(log_stream, "[config] book %s %s; the built-in book is used", book_file, refused);
}
