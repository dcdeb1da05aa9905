#include "shell/loop/listener.h"

#include <cstring>
#include <iterator>

#include "shell/frontend/input_monitor.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/analysis.h"
#include "shell/loop/hints.h"
#include "shell/loop/loop_state.h"
#include "shell/loop/pondering.h"
#include "shell/records/time_control.h"
#include "shell/startup/io.h"
#include "shell/startup/startup.h"

namespace {

// The words that mean something during a search; every other line is a move or waits.
enum SearchWord : int {
    WORD_QUIT,
    WORD_END,
    WORD_MOVE_NOW,
    WORD_PING,
    WORD_TIME,
    WORD_OTIM,
    WORD_POST,
    WORD_NOPOST,
    WORD_HARD,
    WORD_EASY,
    WORD_PROGRESS,
    WORD_HINT,
    WORD_BK,
    WORD_FORCE,
    WORD_NEW,
    WORD_SETBOARD,
    WORD_UNDO,
    WORD_REMOVE,
    WORD_RESULT,
    WORD_USERMOVE,
    SEARCH_WORD_COUNT,
};

constexpr Keyword<SearchWord> SEARCH_WORDS[] = {
    {"quit", WORD_QUIT},     {"end", WORD_END},
    {"?", WORD_MOVE_NOW},    {"ping", WORD_PING},
    {"time", WORD_TIME},     {"otim", WORD_OTIM},
    {"post", WORD_POST},     {"nopost", WORD_NOPOST},
    {"hard", WORD_HARD},     {"easy", WORD_EASY},
    {".", WORD_PROGRESS},    {"hint", WORD_HINT},
    {"bk", WORD_BK},         {"force", WORD_FORCE},
    {"new", WORD_NEW},       {"setboard", WORD_SETBOARD},
    {"undo", WORD_UNDO},     {"remove", WORD_REMOVE},
    {"result", WORD_RESULT}, {"usermove", WORD_USERMOVE},
};
static_assert(std::size(SEARCH_WORDS) == SEARCH_WORD_COUNT && keywords_in_order(SEARCH_WORDS),
              "one keyword per search word, in the order of the SearchWord values");
constexpr auto SEARCH_WORD_TEXTS = keyword_words(SEARCH_WORDS);

// A line the listener takes fits the line reader, so that it can be held for it.
constexpr int TAKEN_LINE_SIZE = READ_LINE_LIMIT + 1;

SearchKind kind = SEARCH_QUIET;
bool stopped = false;    // a line stopped the search; the rest wait in the input
bool abandoned = false;  // the engine's own search stopped without a move

bool any_line(const char*) { return true; }

// The search ends and the line waits for the command loop.
void stop_for(const char* line) {
    hold_line(line);
    stopped = true;
    move_now();
}

// Lines of the engine's own search: the game changes under it, or the line waits.
void own_move_line(int word, const char* line) {
    switch (word) {
        case WORD_MOVE_NOW:
            move_now();
            return;
        case WORD_FORCE:
        case WORD_NEW:
        case WORD_SETBOARD:
        case WORD_UNDO:
        case WORD_REMOVE:
        case WORD_RESULT:
            abandoned = true;
            stop_for(line);
            return;
        default:
            hold_line(line);  // a ping among them: answered after the move
            return;
    }
}

// A line of the searches in the opponent's time and of analysis that is a question.
bool answered_at_once(int word, const char* args) {
    switch (word) {
        case WORD_PING:
            print_echo("pong %s", args);
            return true;
        case WORD_PROGRESS:
            if (kind == SEARCH_ANALYSIS) answer_progress();
            return true;
        case WORD_HINT:
            if (kind == SEARCH_ANALYSIS)
                answer_hint_in_analysis(true);
            else
                answer_hint_while_pondering();
            return true;
        case WORD_BK:
            print_prepared_book_listing();
            return true;
        case WORD_MOVE_NOW:
            // Nothing to move in analysis; pondering stops for it.
            return kind == SEARCH_ANALYSIS;
        default:
            return false;
    }
}

// Acts on one line taken during a search (or while a ponder search's move waits).
void take(char* line) {
    char words[TAKEN_LINE_SIZE];
    std::memcpy(words, line, TAKEN_LINE_SIZE);
    const int word = find_keyword(words, SEARCH_WORD_TEXTS.data());
    // The clock, the thinking output and pondering are set at once in every search.
    switch (word) {
        case WORD_QUIT:
        case WORD_END:
            shutdown(0);
        case WORD_TIME:
            set_own_time(words);
            return;
        case WORD_OTIM:
            set_opp_time(words);
            return;
        case WORD_POST:
            post_level = 3;
            return;
        case WORD_NOPOST:
            post_level = 0;
            return;
        case WORD_HARD:
            pondering_on = 1;
            return;
        case WORD_EASY:
            pondering_on = 0;
            if (kind == SEARCH_PONDER) stop_for(line);
            return;
        default:
            break;
    }
    if (kind == SEARCH_OWN_MOVE) {
        own_move_line(word, line);
        return;
    }
    if (answered_at_once(word, words)) return;
    if (kind == SEARCH_PONDER && (word < 0 || word == WORD_USERMOVE) &&
        is_predicted_reply(word < 0 ? line : words)) {
        ponder_hit_now();
        return;
    }
    stop_for(line);
}

}  // namespace

void begin_listening(SearchKind k) {
    kind = k;
    stopped = false;
    abandoned = false;
}

void end_listening() { kind = SEARCH_QUIET; }

SearchKind listening_kind() { return kind; }
void set_listening_kind(SearchKind k) { kind = k; }
bool listener_stopped() { return stopped; }
bool search_abandoned() { return abandoned; }

void listen_in_xboard() {
    if (kind == SEARCH_QUIET) return;
    char line[TAKEN_LINE_SIZE];
    while (!stopped && hold_has_room() && monitor_take_urgent(any_line, line, sizeof line)) {
        log_input(line);
        take(line);
    }
    if (stopped || kind == SEARCH_OWN_MOVE) return;
    // A search without an end of its own ends when the input has ended, and when a line
    // waits that it cannot take (too long, or no room to hold it): the loop reads it.
    if (monitor_input_ended() || monitor_line_waiting(sizeof line)) {
        stopped = true;
        move_now();
    }
}

bool wait_for_ponder_reply() {
    char line[TAKEN_LINE_SIZE];
    while (!stopped && kind == SEARCH_PONDER && hold_has_room()) {
        if (!monitor_wait_urgent(any_line, line, sizeof line)) return false;
        log_input(line);
        take(line);
    }
    return kind == SEARCH_OWN_MOVE && !stopped;
}
