#include "shell/uci/uci.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <iterator>

#include "board/invariant.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "search/search_stack.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/frontend/input_monitor.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/engine_turn.h"
#include "shell/loop/loop_state.h"
#include "shell/records/book_answer.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/startup/startup.h"
#include "shell/uci/uci_info.h"
#include "shell/uci/uci_options.h"

namespace {

enum UciCommand : int {
    UCI_UCI,
    UCI_DEBUG,
    UCI_ISREADY,
    UCI_SETOPTION,
    UCI_REGISTER,
    UCI_UCINEWGAME,
    UCI_POSITION,
    UCI_GO,
    UCI_STOP,
    UCI_PONDERHIT,
    UCI_QUIT,
    UCI_COMMAND_COUNT,
};

constexpr Keyword<UciCommand> UCI_COMMANDS[] = {
    {"uci", UCI_UCI},           {"debug", UCI_DEBUG},
    {"isready", UCI_ISREADY},   {"setoption", UCI_SETOPTION},
    {"register", UCI_REGISTER}, {"ucinewgame", UCI_UCINEWGAME},
    {"position", UCI_POSITION}, {"go", UCI_GO},
    {"stop", UCI_STOP},         {"ponderhit", UCI_PONDERHIT},
    {"quit", UCI_QUIT},
};
static_assert(std::size(UCI_COMMANDS) == UCI_COMMAND_COUNT && keywords_in_order(UCI_COMMANDS),
              "one keyword per UCI command, in the order of the UciCommand values");
constexpr auto UCI_COMMAND_WORDS = keyword_words(UCI_COMMANDS);

enum GoWord : int {
    GO_WTIME,
    GO_BTIME,
    GO_WINC,
    GO_BINC,
    GO_MOVESTOGO,
    GO_MOVETIME,
    GO_DEPTH,
    GO_NODES,
    GO_MATE,
    GO_INFINITE,
    GO_PONDER,
    GO_SEARCHMOVES,
    GO_WORD_COUNT,
};

constexpr Keyword<GoWord> GO_WORDS[] = {
    {"wtime", GO_WTIME},       {"btime", GO_BTIME},         {"winc", GO_WINC},
    {"binc", GO_BINC},         {"movestogo", GO_MOVESTOGO}, {"movetime", GO_MOVETIME},
    {"depth", GO_DEPTH},       {"nodes", GO_NODES},         {"mate", GO_MATE},
    {"infinite", GO_INFINITE}, {"ponder", GO_PONDER},       {"searchmoves", GO_SEARCHMOVES},
};
static_assert(std::size(GO_WORDS) == GO_WORD_COUNT && keywords_in_order(GO_WORDS),
              "one keyword per word of go, in the order of the GoWord values");
constexpr auto GO_WORD_TEXTS = keyword_words(GO_WORDS);

constexpr const char* AUTHOR = "the Quirn team";

// A UCI line holds a position with the moves of a whole game.
constexpr int UCI_LINE_SIZE = 32768;
char uci_line[UCI_LINE_SIZE];

// The lines that act during a search are short; a longer line is never one of them.
constexpr int URGENT_LINE_SIZE = 64;

// The index of a word in a keyword table (case-insensitive), or -1.
int keyword_of(const char* text, const char* const* table) {
    char word[URGENT_LINE_SIZE];
    std::strncpy(word, text, sizeof word - 1);
    word[sizeof word - 1] = 0;
    return find_keyword(word, table);
}

int clamp_int(long long v, long long low, long long high) { return int(std::clamp(v, low, high)); }

// The table gets the size asked for, or the largest that can be had, as at start-up;
// the threads asked for are started.
void apply_options() {
    if (!apply_pending_options("info string memory allocation failed"))
        print_line("info string Hash %d MB cannot be had: the table has %d MB", hash_requested,
                   hash);
}

void identify() {
    print_line("id name %s", VERSION_STRING);
    print_line("id author %s", AUTHOR);
    print_uci_options();
    print_line("uciok");
}

// --- position ------------------------------------------------------------------------

// The position of the last "position" command that set one up: its FEN and its moves,
// so that the next command, which usually repeats them and adds a move or two, only
// plays what is new (and keeps the tables), and a refused command can be undone.
constexpr int FEN_SIZE = 128;
constexpr int MAX_GAME_MOVES = 4096;
constexpr int MOVE_TEXT_SIZE = 6;

struct GameRecordText {
    char fen[FEN_SIZE];
    int count;
    char moves[MAX_GAME_MOVES][MOVE_TEXT_SIZE];
};
GameRecordText game_text{};
char* new_moves[MAX_GAME_MOVES];

// A move in coordinates: two squares and, for a promotion, the piece's letter.
bool is_coordinate_move(const char* word) {
    std::size_t length = std::strlen(word);
    if (length != 4 && length != 5) return false;
    if (square_from_text(word) == NO_SQUARE || square_from_text(word + 2) == NO_SQUARE)
        return false;
    return length == 4 || std::strchr("nbrqNBRQ", word[4]) != nullptr;
}

// Plays one move of the front end's list; false when it is no legal move in coordinates.
bool play_coordinate_move(const char* word) {
    if (!is_coordinate_move(word)) return false;
    int result = parse_move(word, root_moves, root_move_count, ENGLISH_LETTERS);
    if (result < 0) return false;
    // The front end judges the game's end: a result is not announced, the game goes on.
    play_move(Move(result));
    return true;
}

void start_game_text() {
    std::snprintf(game_text.fen, sizeof game_text.fen, "%s", START_FEN);
    game_text.count = 0;
}

// Sets up the position of the last accepted command again; the initial position when the
// variant has changed since and it no longer reads.
void restore_game_text() {
    bool restored = set_game_position(game_text.fen) == 1;
    for (int i = 0; restored && i < game_text.count; ++i)
        restored = play_coordinate_move(game_text.moves[i]);
    if (!restored) {
        set_position(START_FEN);
        start_game_text();
    }
}

// Why the last "position" command was refused, or empty when it was accepted: until one
// is, "go" has no position of the front end's to search.
char position_refusal[160] = "";

// Refuses the command: the reason goes out as an info string and is kept for "go". A
// reason that quotes the front end's words is written as they came, any other in the
// console's code page as every engine text.
void refuse_position(const char* reason, bool quotes_input = true) {
    if (quotes_input)
        print_echo("info string %s", reason);
    else
        print_line("info string %s", reason);
    std::snprintf(position_refusal, sizeof position_refusal, "%s", reason);
}

// --- searching -----------------------------------------------------------------------

// The state of the search in progress, read by the listener.
GoLimits go_limits;
int go_colour = WHITE;
bool infinite = false;       // the search waits for "stop" before its best move
bool pondering = false;      // the search runs in the opponent's time
bool stop_received = false;  // "stop" came during this search
// What the front end's clocks tell of the game's control since "ucinewgame": the largest
// clock (its base time, in seconds) and the largest number of moves to go (its moves).
int game_base_s = 0;
int game_control_moves = 0;

int command_of(const char* line) { return keyword_of(line, UCI_COMMAND_WORDS.data()); }

// The lines a search acts on at once. "debug" and "register" are among them because
// they change nothing: taken at once they cannot hold back a "stop" sent after them.
bool is_urgent(const char* line) {
    int command = command_of(line);
    return command == UCI_ISREADY || command == UCI_STOP || command == UCI_PONDERHIT ||
           command == UCI_QUIT || command == UCI_DEBUG || command == UCI_REGISTER;
}

// Acts on a line that cannot wait for the search to end.
void act_at_once(int command) {
    switch (command) {
        case UCI_ISREADY:
            print_line("readyok");
            break;
        case UCI_STOP:
            stop_received = true;
            pondering = false;
            infinite = false;
            move_now();
            break;
        case UCI_PONDERHIT:
            if (!pondering) break;
            // The opponent played the expected move: from now on the search is timed.
            pondering = false;
            restore_clock();  // the clock of the go, set aside when the ponder search began
            start_clock_now();
            break;
        case UCI_QUIT:
            shutdown(0);
        default:
            break;
    }
}

// The search's ear: takes "isready", "stop", "ponderhit" and "quit" out of the input
// while the engine thinks, as long as no other line came before them; other lines wait,
// in order, for the search to end.
void listen_in_uci() {
    char line[URGENT_LINE_SIZE];
    while (!stop_received && monitor_take_urgent(is_urgent, line, sizeof line)) {
        log_input(line);
        act_at_once(command_of(line));
    }
    // A search without an end of its own ends when no stop can come: the input has ended,
    // or the front end sent another command, which (as the protocol has it) it does only
    // once it no longer waits for this search; the command is read after the move.
    if ((infinite || pondering) && (monitor_input_ended() || monitor_line_waiting(sizeof line)))
        act_at_once(UCI_STOP);
}

// A search of "go infinite" or "go ponder" that ended by itself keeps its move until
// "stop" or "ponderhit"; "isready" is still answered meanwhile. A front end that sends
// another command instead (or closes the input) has given up waiting: the move goes out.
void wait_for_stop() {
    char line[URGENT_LINE_SIZE];
    while (infinite || pondering) {
        if (!monitor_wait_urgent(is_urgent, line, sizeof line)) break;
        log_input(line);
        act_at_once(command_of(line));
    }
}

// The last line of a search: the best line with the final counts. A search that ended
// in its preliminary pass (a mate in one, a single legal move, depth 1) reports its move.
void report_result(Move best) {
    // At a limited strength the move played can be another line's: that line is shown.
    for (int k = 1; k < completed_lines.count && best != pv_lines[0].moves[0]; ++k) {
        if (completed_lines.lines[k].moves[0] == best) {
            print_info(completed_lines.lines[k], 1);
            return;
        }
    }
    if (pv_line_count == 0 || pv_lines[0].moves[0] != best) {
        PvLine& line = pv_lines[0];
        line.score = best_score;
        line.bound = BOUND_EXACT;
        line.depth = 1;
        line.length = 1;
        line.moves[0] = best;
        pv_line_count = 1;
    }
    print_info(pv_lines[0], 1);
}

void print_best_move(Move best, Move reply) {
    if (!best) {
        print_line("bestmove 0000");
        return;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%s", move_to_coord(best));
    if (reply)
        print_line("bestmove %s ponder %s", text, move_to_coord(reply));
    else
        print_line("bestmove %s", text);
}

void go(char* args) {
    if (position_refusal[0]) {
        // Searching the position before the refused one would answer another game's move.
        print_echo("info string no position to search: %s", position_refusal);
        print_line("bestmove 0000");
        return;
    }
    apply_options();
    go_limits = GoLimits{};
    parse_go(args, &go_limits);
    go_colour = side;
    computer_side = side;  // the evaluation weighs some terms for the side the engine plays
    infinite = go_limits.infinite;
    pondering = go_limits.ponder;
    stop_received = false;
    start_info_clock();

    Move best = 0, reply = 0;
    if (root_move_count > 0 && own_book && go_limits.search_move_count == 0) best = book_move();
    if (root_move_count > 0 && !best) {
        if (infinite || pondering) {
            // No clock until "stop", or until "ponderhit" turns on the one of the limits.
            // A ponder search sets the clock aside that the hit will start, so that a
            // limited strength's budget is that of the move it ponders for.
            if (pondering) set_go_time(go_limits, go_colour);
            set_clock_aside(go_limits.depth);
        } else {
            set_go_time(go_limits, go_colour);
        }
        search_limits.node_limit = go_limits.nodes ? go_limits.nodes : NO_NODE_LIMIT;
        search_limits.mate_moves = go_limits.mate;
        search_limits.move_count = go_limits.search_move_count;
        std::copy_n(go_limits.search_moves, go_limits.search_move_count, search_limits.moves);
        best = search_move();
        restore_clock();
        report_result(best);
        reply = expected_reply(best);
        clear_search_limits();
    }
    if (!stop_received) wait_for_stop();
    infinite = pondering = false;
    print_best_move(best, reply);
}

// One command line; false after "quit".
bool execute(char* line) {
    int command = find_keyword(line, UCI_COMMAND_WORDS.data());
    switch (command) {
        case UCI_UCI:
            identify();
            break;
        case UCI_ISREADY:
            apply_options();
            print_line("readyok");
            break;
        case UCI_SETOPTION:
            uci_set_option(line);
            break;
        case UCI_UCINEWGAME:
            uci_new_game();
            break;
        case UCI_POSITION:
            set_uci_position(line);
            break;
        case UCI_GO:
            go(line);
            break;
        case UCI_QUIT:
            return false;
        case UCI_DEBUG:
        case UCI_REGISTER:
        case UCI_STOP:       // no search is running: nothing to stop
        case UCI_PONDERHIT:  // nor to turn into a timed one
            break;
        default:
            if (*line) print_echo("info string unknown command: %s", line);
            break;
    }
    return true;
}

}  // namespace

void parse_go(char* args, GoLimits* limits) {
    char* p = args;
    char* word = next_word(p);
    while (word) {
        const int which = keyword_of(word, GO_WORD_TEXTS.data());
        if (which == GO_INFINITE || which == GO_PONDER) {
            (which == GO_INFINITE ? limits->infinite : limits->ponder) = true;
            word = next_word(p);
            continue;
        }
        if (which == GO_SEARCHMOVES) {
            // Moves follow up to the next word that is not one.
            while ((word = next_word(p)) && is_coordinate_move(word)) {
                int result = parse_move(word, root_moves, root_move_count, ENGLISH_LETTERS);
                if (result < 0) {
                    print_echo("info string searchmoves: %s is not a legal move", word);
                    continue;
                }
                Move* end = limits->search_moves + limits->search_move_count;
                if (std::find(limits->search_moves, end, Move(result)) == end)
                    limits->search_moves[limits->search_move_count++] = Move(result);
            }
            continue;
        }
        if (which < 0) {
            print_echo("info string go: unknown word %s", word);
            word = next_word(p);
            continue;
        }
        char* number = next_word(p);
        long long v;
        if (!number || !read_integer(number, &v)) {
            print_line("info string go: %s needs a number", GO_WORDS[which].word);
            word = number;  // perhaps the next word of go
            continue;
        }
        switch (which) {
            case GO_WTIME:
            case GO_BTIME:
                limits->time[which - GO_WTIME] = clamp_int(v, INT_MIN, INT_MAX);
                limits->has_time[which - GO_WTIME] = true;
                break;
            case GO_WINC:
            case GO_BINC:
                limits->increment[which - GO_WINC] = clamp_int(v, 0, INT_MAX);
                break;
            case GO_MOVESTOGO:
                limits->moves_to_go = clamp_int(v, 0, 100000);
                break;
            case GO_MOVETIME:
                limits->move_time = clamp_int(v, 1, INT_MAX);
                break;
            case GO_DEPTH:
                limits->depth = clamp_int(v, 1, MAX_PLY);
                break;
            case GO_NODES:
                limits->nodes = u64(std::max(v, 1LL));
                break;
            default:  // GO_MATE
                limits->mate = clamp_int(v, 1, MAX_PLY);
                break;
        }
        word = next_word(p);
    }
}

void set_go_time(const GoLimits& limits, int colour) {
    const int us = colour == WHITE ? 0 : 1;
    set_max_depth(limits.depth);
    if (limits.move_time > 0) {
        set_exact_ms(limits.move_time - move_overhead);
        return;
    }
    if (!limits.has_time[us]) {
        // No clock for the side to move: the search runs until a limit or "stop".
        set_fixed_depth(MAX_PLY);
        return;
    }
    // In 64 bits: an overdrawn clock near the bottom of the range must not wrap around.
    const int own =
        int(std::max<long long>(0, static_cast<long long>(limits.time[us]) - move_overhead));
    game_base_s = std::max(game_base_s, limits.time[us] / 1000);
    game_control_moves = std::max(game_control_moves, limits.moves_to_go);
    FrontEndClock clock;
    clock.own_ms = own;
    clock.opp_ms = limits.has_time[1 - us] ? limits.time[1 - us] : own;
    clock.increment_ms = limits.increment[us];
    clock.moves_to_go = limits.moves_to_go;
    clock.control_moves = game_control_moves;
    clock.base_s = game_base_s;
    set_front_end_clock(clock);
}

int set_uci_position(char* args) {
    char* p = args;
    char* word = next_word(p);
    char fen[FEN_SIZE];
    bool moves_word = false;
    if (word && strcasecmp(word, "startpos") == 0) {
        std::snprintf(fen, sizeof fen, "%s", START_FEN);
        word = next_word(p);
        if (word && strcasecmp(word, "moves") != 0) {
            char reason[160];
            std::snprintf(reason, sizeof reason, "position: moves expected, not %s", word);
            refuse_position(reason);
            return 0;
        }
        moves_word = word != nullptr;
    } else if (word && strcasecmp(word, "fen") == 0) {
        int length = 0;
        while ((word = next_word(p))) {
            if (strcasecmp(word, "moves") == 0) {
                moves_word = true;
                break;
            }
            int room = int(sizeof fen) - length;
            int written =
                std::snprintf(fen + length, std::size_t(room), "%s%s", length ? " " : "", word);
            length += std::min(written, room - 1);
        }
        if (length == 0) fen[0] = 0;
    } else {
        refuse_position("position needs startpos or fen", false);
        return 0;
    }

    int count = 0;
    while (moves_word && (word = next_word(p))) {
        if (count == MAX_GAME_MOVES || std::strlen(word) >= MOVE_TEXT_SIZE) {
            char reason[160];
            std::snprintf(reason, sizeof reason, "position: too many moves or a move too long (%s)",
                          word);
            refuse_position(reason);
            return 0;
        }
        new_moves[count++] = word;
    }

    // The moves already played stay played when the command repeats them.
    int first = 0;
    bool same_game = std::strcmp(fen, game_text.fen) == 0 && count >= game_text.count;
    for (int i = 0; same_game && i < game_text.count; ++i)
        same_game = std::strcmp(new_moves[i], game_text.moves[i]) == 0;
    if (same_game) {
        first = game_text.count;
    } else if (!set_game_position(fen)) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "bad FEN: %s", fen_error);
        refuse_position(reason, false);
        restore_game_text();
        return 0;
    }
    for (int i = first; i < count; ++i) {
        if (!play_coordinate_move(new_moves[i])) {
            char reason[160];
            std::snprintf(reason, sizeof reason, "illegal move %s: the position stays as it was",
                          new_moves[i]);
            refuse_position(reason);
            restore_game_text();
            return 0;
        }
    }
    position_refusal[0] = 0;
    std::snprintf(game_text.fen, sizeof game_text.fen, "%s", fen);
    for (int i = first; i < count; ++i)
        std::snprintf(game_text.moves[i], MOVE_TEXT_SIZE, "%s", new_moves[i]);
    game_text.count = count;
    return 1;
}

void uci_new_game() {
    set_position(START_FEN);
    start_game_text();
    position_refusal[0] = 0;
    game_base_s = 0;
    game_control_moves = 0;
}

void uci_session() {
    // The menu's prompt left the cursor after ">": the protocol starts on a fresh line.
    write_console("\n");
    init_engine();
    start_game_text();
    // A session starts from the options' defaults, also when one process runs several.
    reset_session_options();
    game_base_s = game_control_moves = 0;
    post_level = 0;
    search_listener = listen_in_uci;
    identify();
    for (;;) {
        char* line = read_line(uci_line, sizeof uci_line);
        if (!execute(line)) return;
    }
}
