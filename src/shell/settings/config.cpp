#include "shell/settings/config.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "search/threads.h"
#include "shell/console/messages.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

namespace {

// The keys of the configuration file. "easy", "hard", "fut1" and "fut2" are known keys
// that have no effect.
enum ConfigKey : int {
    INI_EASY,
    INI_HARD,
    INI_LOG,
    INI_HASH,
    INI_QCD,
    INI_NAD,
    INI_TSF,
    INI_FUT1,
    INI_FUT2,
    INI_LANG,
    INI_THREADS,
    CONFIG_KEY_COUNT,
};

constexpr Keyword<ConfigKey> CONFIG_KEYS[] = {
    {"easy", INI_EASY}, {"hard", INI_HARD}, {"log", INI_LOG},         {"hash", INI_HASH},
    {"qcd", INI_QCD},   {"nad", INI_NAD},   {"tsf", INI_TSF},         {"fut1", INI_FUT1},
    {"fut2", INI_FUT2}, {"lang", INI_LANG}, {"threads", INI_THREADS},
};
static_assert(std::size(CONFIG_KEYS) == CONFIG_KEY_COUNT && keywords_in_order(CONFIG_KEYS),
              "one word per configuration key, in the order of the ConfigKey values");
constexpr auto CONFIG_KEY_WORDS = keyword_words(CONFIG_KEYS);

// The value words of "lang": their index plus one is the number set_language takes.
constexpr Keyword<int> LANGUAGE_NAMES[] = {{"eng", 0}, {"esp", 1}, {"deu", 2}};
static_assert(keywords_in_order(LANGUAGE_NAMES));
constexpr auto LANGUAGE_NAME_WORDS = keyword_words(LANGUAGE_NAMES);

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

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
    switch (find_keyword(text, CONFIG_KEY_WORDS.data())) {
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
        case INI_HASH:
            if (int value = parse_int(text); value >= 0) hash = value;
            break;
        case INI_QCD:
            qcd = clamp(parse_int(text), 0, 64);
            break;
        case INI_NAD:
            nad = clamp(parse_int(text), 0, 64) * 12;
            break;
        case INI_TSF:
            tsf = clamp(parse_int(text), 0, 60);
            break;
        case INI_THREADS:
            threads = clamp(parse_int(text), 1, hardware_threads());
            break;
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
    while (std::fgets(piece, sizeof piece, file)) apply_config_line(piece);
    if (log_stream) {
        std::time_t now = std::time(nullptr);
        char date[16] = "00/00/00";
        if (const std::tm* local = std::localtime(&now))
            std::strftime(date, sizeof date, "%m/%d/%y", local);
        log_line(log_stream, "**** %s  %s ****", LOG_FILE_NAME, date);
    }
}
