#include "shell/loop/command_loop.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

#include "board/castling.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "search/strength.h"
#include "shell/benchmark/bench.h"
#include "shell/console/display.h"
#include "shell/console/messages.h"
#include "shell/frontend/input_monitor.h"
#include "shell/loop/analysis.h"
#include "shell/loop/engine_turn.h"
#include "shell/loop/hints.h"
#include "shell/loop/loop_state.h"
#include "shell/loop/pondering.h"
#include "shell/loop/xboard_options.h"
#include "shell/records/chess960.h"
#include "shell/records/fen.h"
#include "shell/records/game_record.h"
#include "shell/records/notation.h"
#include "shell/records/polyglot_book.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/startup/startup.h"

namespace {

enum Command : int {
    CMD_END,
    CMD_QUIT,
    CMD_HELP,
    CMD_NEW,
    CMD_GO,
    CMD_POST,
    CMD_NOPOST,
    CMD_SEC,
    CMD_EASY,
    CMD_HARD,
    CMD_VAR,
    CMD_NOVAR,
    CMD_TAKE,
    CMD_LEVEL,
    CMD_TIME,
    CMD_OTIM,
    CMD_RANDOM,
    CMD_UNMOVE,
    CMD_FORCE,
    CMD_ACCEPTED,
    CMD_RESULT,
    CMD_WHITE,
    CMD_BLACK,
    CMD_COMPUTER,
    CMD_SETBOARD,
    CMD_ANALYZE,
    CMD_EXIT,
    CMD_PING,
    CMD_STYLE,
    CMD_ST,
    CMD_SD,
    CMD_BENCH,
    CMD_QUESTION,
    COMMAND_COUNT,
};

// The command words in the order find_keyword reports them, each with its command.
constexpr Keyword<Command> COMMANDS[] = {
    {"end", CMD_END},
    {"quit", CMD_QUIT},
    {"help", CMD_HELP},
    {"new", CMD_NEW},
    {"go", CMD_GO},
    {"post", CMD_POST},
    {"nopost", CMD_NOPOST},
    {"sec", CMD_SEC},
    {"easy", CMD_EASY},
    {"hard", CMD_HARD},
    {"var", CMD_VAR},
    {"novar", CMD_NOVAR},
    {"take", CMD_TAKE},
    {"level", CMD_LEVEL},
    {"time", CMD_TIME},
    {"otim", CMD_OTIM},
    {"random", CMD_RANDOM},
    {"unmove", CMD_UNMOVE},
    {"force", CMD_FORCE},
    {"accepted", CMD_ACCEPTED},
    {"result", CMD_RESULT},
    {"white", CMD_WHITE},
    {"black", CMD_BLACK},
    {"computer", CMD_COMPUTER},
    {"setboard", CMD_SETBOARD},
    {"analyze", CMD_ANALYZE},
    {"exit", CMD_EXIT},
    {"ping", CMD_PING},
    {"style", CMD_STYLE},
    {"st", CMD_ST},
    {"sd", CMD_SD},
    {"bench", CMD_BENCH},
    {"?", CMD_QUESTION},
};
static_assert(std::size(COMMANDS) == COMMAND_COUNT && keywords_in_order(COMMANDS),
              "one keyword per command, in the order of the Command values");
constexpr auto COMMAND_WORDS = keyword_words(COMMANDS);

// The handshake's own word: the second line of a front end is "protover N".
constexpr Keyword<int> HANDSHAKE[] = {{"protover", 0}};
constexpr auto HANDSHAKE_WORDS = keyword_words(HANDSHAKE);

// Words that are commands only in protocol mode; at the console they are no commands.
enum ProtocolCommand : int {
    PROTOCOL_UNDO,
    PROTOCOL_REMOVE,
    PROTOCOL_DRAW,
    PROTOCOL_REJECTED,
    PROTOCOL_USERMOVE,
    PROTOCOL_HINT,
    PROTOCOL_BK,
    PROTOCOL_PROGRESS,
    PROTOCOL_EXCLUDE,
    PROTOCOL_INCLUDE,
    PROTOCOL_OPTION,
    PROTOCOL_MEMORY,
    PROTOCOL_CORES,
    PROTOCOL_NPS,
    PROTOCOL_NAME,
    PROTOCOL_VARIANT,
    PROTOCOL_COUNT,
};

constexpr Keyword<ProtocolCommand> PROTOCOL_COMMANDS[] = {
    {"undo", PROTOCOL_UNDO},
    {"remove", PROTOCOL_REMOVE},
    {"draw", PROTOCOL_DRAW},
    {"rejected", PROTOCOL_REJECTED},
    {"usermove", PROTOCOL_USERMOVE},
    {"hint", PROTOCOL_HINT},
    {"bk", PROTOCOL_BK},
    {".", PROTOCOL_PROGRESS},
    {"exclude", PROTOCOL_EXCLUDE},
    {"include", PROTOCOL_INCLUDE},
    {"option", PROTOCOL_OPTION},
    {"memory", PROTOCOL_MEMORY},
    {"cores", PROTOCOL_CORES},
    {"nps", PROTOCOL_NPS},
    {"name", PROTOCOL_NAME},
    {"variant", PROTOCOL_VARIANT},
};
static_assert(std::size(PROTOCOL_COMMANDS) == PROTOCOL_COUNT &&
                  keywords_in_order(PROTOCOL_COMMANDS),
              "one keyword per protocol command, in the order of the ProtocolCommand values");
constexpr auto PROTOCOL_WORDS = keyword_words(PROTOCOL_COMMANDS);

// Words that are commands only at the console, added after the keyword table.
enum ConsoleCommand : int {
    CONSOLE_ELO,
    CONSOLE_HINT,
    CONSOLE_BOOK,
    CONSOLE_PGN,
    CONSOLE_CHESS960,
    CONSOLE_COUNT,
};

constexpr Keyword<ConsoleCommand> CONSOLE_COMMANDS[] = {
    {"elo", CONSOLE_ELO}, {"hint", CONSOLE_HINT},    {"book", CONSOLE_BOOK},
    {"pgn", CONSOLE_PGN}, {"960", CONSOLE_CHESS960},
};
static_assert(std::size(CONSOLE_COMMANDS) == CONSOLE_COUNT && keywords_in_order(CONSOLE_COMMANDS),
              "one keyword per console command, in the order of the ConsoleCommand values");
constexpr auto CONSOLE_WORDS = keyword_words(CONSOLE_COMMANDS);

// Where the loop goes on after a line: show the board first, or only the prompt.
enum Entry { BOARD, PROMPT, LEAVE };

// Input lines are cut to this many characters before they are looked at.
constexpr int LINE_LIMIT = 512;
char command_line[LINE_LIMIT + 1];

// Set when a front end's position was refused: the engine stands at the initial position
// while the front end shows its own, so moves and "go" are refused until "new" or a
// position that sets up.
bool position_refused = false;

// In xboard mode, while no line waits: the analysis of the position, or pondering on the
// predicted reply. Either ends when a line arrives that it cannot answer at once.
void think_while_waiting() {
    if (position_refused || line_held() || monitor_line_waiting(LINE_LIMIT + 2) ||
        monitor_input_ended())
        return;
    if (analysis_due())
        analyse();
    else if (ponder_due())
        ponder();
}

// The next input line, cut to the limit, in the loop's own buffer where find_keyword may
// change it.
char* read_command_line() {
    std::strncpy(command_line, read_line(), LINE_LIMIT);
    command_line[LINE_LIMIT] = 0;
    return command_line;
}

void press_enter() {
    print_line("%s", press_enter_text());
    read_line();
}

// "result 1-0 {White mates}": the front end's result and its text end the game record.
void finish_front_end_result(char* args) {
    char* p = args;
    const char* result = next_word(p);
    const char* how = std::strchr(p, '{');
    char text[128] = "";
    if (how) {
        std::snprintf(text, sizeof text, "%s", how + 1);
        if (char* end = std::strchr(text, '}')) *end = 0;
    }
    const bool known =
        result && (std::strcmp(result, "1-0") == 0 || std::strcmp(result, "0-1") == 0 ||
                   std::strcmp(result, "1/2-1/2") == 0);
    finish_game_record(known ? result : "*", text);
}

// A command word with its arguments in args; returns where the loop continues.
Entry execute(Command command, char* args) {
    switch (command) {
        case CMD_END:
        case CMD_QUIT:
            return LEAVE;
        case CMD_HELP:
            show_help();
            return BOARD;
        case CMD_NEW:
            position_refused = false;
            chess960 = false;  // a new game is standard chess until a variant is named
            set_position(START_FEN);
            reset_clock();
            force_mode = 0;
            return BOARD;
        case CMD_GO:
            if (position_refused) {
                print_line("Error (%s): go", fen_error);
                return PROMPT;
            }
            force_mode = 0;
            // In analysis mode the engine never moves.
            if (!analysis_mode) think_and_move();
            return BOARD;
        case CMD_POST:
            post_level = 3;
            return PROMPT;
        case CMD_NOPOST:
            post_level = 0;
            return PROMPT;
        case CMD_SEC:
            set_seconds(parse_int(args));
            return PROMPT;
        case CMD_TAKE:
            if (!take_back_two_game_moves()) {
                print_line("%s", message(MSG_INSUFFICIENT_HISTORY));
                return PROMPT;
            }
            return BOARD;
        case CMD_LEVEL:
            set_level(args);
            return PROMPT;
        case CMD_TIME:
            set_own_time(args);
            return PROMPT;
        case CMD_OTIM:
            set_opp_time(args);
            return PROMPT;
        case CMD_FORCE:
            force_mode = 1;
            return PROMPT;
        case CMD_HARD:
        case CMD_EASY:
            // At the console the engine never thinks in the opponent's time.
            if (xboard_mode) pondering_on = command == CMD_HARD;
            return PROMPT;
        case CMD_ANALYZE:
            if (xboard_mode) enter_analysis();
            return PROMPT;
        case CMD_EXIT:
            if (xboard_mode && analysis_mode) leave_analysis();
            return PROMPT;
        case CMD_RESULT:
            finish_front_end_result(args);
            set_position(START_FEN);
            return BOARD;
        case CMD_SETBOARD:
            position_refused = false;
            if (!set_position(args)) {
                print_line("Error (%s): setboard", fen_error);
                if (!xboard_mode) press_enter();
                set_position(START_FEN);
                position_refused = xboard_mode;
            }
            return BOARD;
        case CMD_PING:
            print_echo("pong %s", args);
            return PROMPT;
        case CMD_STYLE:
            switch (args[0]) {
                case 'a':
                case 'A':
                    style = STYLE_AGGRESSIVE;
                    break;
                case 'c':
                case 'C':
                    style = STYLE_CONSERVATIVE;
                    break;
                default:
                    style = STYLE_NORMAL;
                    break;
            }
            return PROMPT;
        case CMD_ST:
            set_exact(parse_int(args));
            return PROMPT;
        case CMD_SD:
            set_max_depth(parse_int(args));
            return PROMPT;
        case CMD_BENCH:
            run_bench();
            press_enter();
            set_seconds(2);
            return BOARD;
        default:
            return PROMPT;  // accepted without effect
    }
}

// A line that is no command: a move to play, or an error reply.
Entry user_move(const char* text) {
    // A front end speaks English piece letters (e7e8q) whatever the display language.
    int result = xboard_mode ? parse_move(text, root_moves, root_move_count, ENGLISH_LETTERS)
                             : parse_move(text, root_moves, root_move_count);
    // A move on a refused position is illegal on the board the front end shows.
    if (position_refused && result >= 0) result = PARSE_NO_MATCH;
    if (result < 0) {
        if (xboard_mode) {
            const char* format = result == PARSE_NO_MATCH    ? "Illegal move: %s"
                                 : result == PARSE_AMBIGUOUS ? "Error (ambiguous move): %s"
                                                             : "Error (unknown command): %s";
            print_echo(format, text);
        } else {
            int index = result == PARSE_NO_MATCH    ? MSG_ILLEGAL_MOVE
                        : result == PARSE_AMBIGUOUS ? MSG_AMBIGUOUS_MOVE
                                                    : MSG_NOT_A_MOVE;
            print_line("%s", message(index));
        }
        return PROMPT;
    }
    game_result = play_game_move(Move(result));
    // In analysis mode and in force mode a move is only recorded; a game it ends is not
    // announced.
    if (force_mode || analysis_mode) return BOARD;
    if (game_result != 0) {
        game_end(game_result);
        return BOARD;
    }
    if (!xboard_mode) display_board();
    think_and_move();
    return BOARD;
}

// "elo": shows the playing strength; "elo N" sets a rating, "elo off" (or 0) full
// strength, each confirmed in the current language. A word that is neither is refused
// and changes nothing.
void console_strength(char* args) {
    char* p = args;
    const char* word = next_word(p);
    long long elo = 0;
    if (word && strcasecmp(word, "off") != 0) {
        if (!read_integer(word, &elo) || (elo != 0 && (elo < MIN_ELO || elo > MAX_ELO))) {
            print_line(console_text(TEXT_STRENGTH_REFUSED), MIN_ELO, MAX_ELO);
            return;
        }
    }
    if (word) set_playing_elo(int(elo));
    if (playing_elo() == 0)
        print_line("%s", console_text(TEXT_FULL_STRENGTH));
    else
        print_line(console_text(TEXT_STRENGTH_ELO), playing_elo());
}

// "book FILE" sets a polyglot book, "book" alone the built-in one; each is confirmed, a
// refused file named with the reason, the book in use staying.
void console_book(char* args) {
    char* end = args + std::strlen(args);
    while (end > args && std::isspace(static_cast<unsigned char>(end[-1]))) *--end = 0;
    if (const char* refused = set_book_file(args)) {
        print_echo(console_text(TEXT_BOOK_REFUSED), args, refused);
        return;
    }
    if (polyglot_book_open())
        print_echo(console_text(TEXT_BOOK_FILE), polyglot_book_path());
    else
        print_line("%s", console_text(TEXT_BUILT_IN_BOOK));
}

// "pgn FILE": the game so far appended to the file as PGN, with "*" as its result.
void console_pgn(char* args) {
    char* end = args + std::strlen(args);
    while (end > args && std::isspace(static_cast<unsigned char>(end[-1]))) *--end = 0;
    if (*args && append_pgn(args, "*", ""))
        print_echo(console_text(TEXT_PGN_WRITTEN), args);
    else
        print_echo(console_text(TEXT_PGN_REFUSED), args, *args ? std::strerror(errno) : "-");
}

// "variant fischerandom" makes the game Chess960 (the front end sends the position with
// "setboard" next), "variant normal" standard chess; any other variant is refused.
void set_variant(char* args) {
    char* p = args;
    const char* word = next_word(p);
    if (word && (strcasecmp(word, "fischerandom") == 0 || strcasecmp(word, "normal") == 0)) {
        chess960 = strcasecmp(word, "fischerandom") == 0;
        return;
    }
    print_echo("Error (unsupported variant): variant %s", word ? word : "");
}

// "960 N": a new Chess960 game from start position N of the standard numbering; "960"
// alone from a random one. The engine plays Black, as after "new"; a number out of range
// is refused and the game stays.
Entry console_chess960(char* args) {
    char* p = args;
    const char* word = next_word(p);
    long long number = 0;
    if (word) {
        if (!read_integer(word, &number) || number < 0 || number >= CHESS960_POSITIONS) {
            print_line(console_text(TEXT_CHESS960_REFUSED), CHESS960_POSITIONS - 1);
            return PROMPT;
        }
    } else {
        const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
        number = static_cast<long long>(static_cast<unsigned long long>(ns) % CHESS960_POSITIONS);
    }
    chess960 = true;
    set_position(chess960_start_fen(int(number)));
    reset_clock();
    force_mode = 0;
    print_line(console_text(TEXT_CHESS960_GAME), int(number));
    return BOARD;
}

Entry execute_console(ConsoleCommand command, char* args) {
    switch (command) {
        case CONSOLE_CHESS960:
            return console_chess960(args);
        case CONSOLE_ELO:
            console_strength(args);
            break;
        case CONSOLE_HINT:
            answer_hint();
            break;
        case CONSOLE_BOOK:
            console_book(args);
            break;
        default:
            console_pgn(args);
            break;
    }
    return PROMPT;
}

// The words only a front end sends. A take-back has the effect of "take" and is refused
// with an error line when the game record is too short; a draw offer is declined by
// playing on, and the front end's replies to the features need no answer.
Entry execute_protocol(ProtocolCommand command, char* args) {
    switch (command) {
        case PROTOCOL_UNDO:
        case PROTOCOL_REMOVE:
            if (command == PROTOCOL_UNDO ? take_back_game_move() : take_back_two_game_moves())
                return BOARD;
            print_line("Error (%s): %s", message(MSG_INSUFFICIENT_HISTORY),
                       PROTOCOL_COMMANDS[command].word);
            return PROMPT;
        case PROTOCOL_USERMOVE:
            return user_move(args);
        case PROTOCOL_HINT:
            if (analysis_mode)
                answer_hint_in_analysis(false);
            else
                answer_hint();
            return PROMPT;
        case PROTOCOL_BK:
            print_book_listing();
            return PROMPT;
        case PROTOCOL_PROGRESS:
            answer_progress();
            return PROMPT;
        case PROTOCOL_EXCLUDE:
        case PROTOCOL_INCLUDE:
            if (!position_refused) exclude_moves(args, command == PROTOCOL_EXCLUDE);
            return PROMPT;
        case PROTOCOL_OPTION:
            xboard_set_option(args);
            return PROMPT;
        case PROTOCOL_MEMORY:
            set_memory(args);
            return PROMPT;
        case PROTOCOL_CORES:
            set_cores(args);
            return PROMPT;
        case PROTOCOL_NPS:
            set_node_rate(args);
            return PROMPT;
        case PROTOCOL_NAME:
            set_opponent_name(args);
            return PROMPT;
        case PROTOCOL_VARIANT:
            set_variant(args);
            return PROMPT;
        default:
            return PROMPT;
    }
}

}  // namespace

void show_help() {
    print_line("%s", help_text());
    press_enter();
}

void game_end(int r) {
    finish_game_record(r);
    if (xboard_mode) {
        print_line("%s", message(r));
    } else {
        display_board();
        print_line("%s", message(MSG_GAME_OVER));
        print_line("%s", message(r));
        press_enter();
    }
    set_position(START_FEN);
}

void handshake() {
    reset_xboard_options();
    predict_reply(0);
    char* line = read_command_line();
    if (find_keyword(line, HANDSHAKE_WORDS.data()) == 0 && parse_int(line) >= 2) {
        print_line("feature %s", "done=0");
        print_line("feature %s", "ping=1 setboard=1 time=1 variants=\"normal,fischerandom\"");
        print_line("feature %s", "sigint=0 sigterm=0 colors=0");
        print_line("feature %s", "analyze=1");
        print_line("feature %s", "memory=1 smp=1 nps=1 exclude=1 name=1");
        init_engine();
        print_feature_options();
        print_line("feature myname=\"%s\"", VERSION_STRING);
        print_line("feature done=1");
    } else {
        init_engine();
    }
}

void command_loop() {
    force_mode = xboard_mode;
    position_refused = false;
    post_level = xboard_mode ? 3 : 0;
    game_result = 0;
    reset_clock();
    Entry entry = BOARD;
    for (;;) {
        if (!xboard_mode) {
            if (entry == BOARD) display_board();
            print_line(side == WHITE ? "%d " : "%d . . . ", move_number);
        } else {
            think_while_waiting();
        }
        char* line = read_command_line();
        int command = find_keyword(line, COMMAND_WORDS.data());
        if (command >= 0) {
            entry = execute(Command(command), line);
            if (entry == LEAVE) return;
            continue;
        }
        if (xboard_mode) {
            command = find_keyword(line, PROTOCOL_WORDS.data());
            if (command >= 0) {
                entry = execute_protocol(ProtocolCommand(command), line);
                continue;
            }
        } else if ((command = find_keyword(line, CONSOLE_WORDS.data())) >= 0) {
            entry = execute_console(ConsoleCommand(command), line);
            continue;
        }
        entry = user_move(line);
    }
}
