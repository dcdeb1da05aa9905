#include "shell/command_loop.h"

#include <cstring>

#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "shell/bench.h"
#include "shell/config.h"
#include "shell/display.h"
#include "shell/engine_turn.h"
#include "shell/fen.h"
#include "shell/io.h"
#include "shell/loop_state.h"
#include "shell/messages.h"
#include "shell/notation.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"

const char* const command_keywords[] = {
    "end",   "quit",     "help",   "new",   "go",    "post",     "nopost",   "sec",     "easy",
    "hard",  "var",      "novar",  "take",  "level", "time",     "otim",     "random",  "unmove",
    "force", "accepted", "result", "white", "black", "computer", "setboard", "analyze", "exit",
    "ping",  "style",    "st",     "sd",    "bench", "?",        ""};

const char* const protocol_keywords[] = {"undo", "remove", "draw", "rejected", ""};

namespace {

enum : int {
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
};

enum : int {
    PROTOCOL_UNDO,
    PROTOCOL_REMOVE,
    PROTOCOL_DRAW,
    PROTOCOL_REJECTED,
};

// Where the loop goes on after a line: show the board first, or only the prompt.
enum Entry { BOARD, PROMPT, LEAVE };

// Input lines are cut to this many characters before they are looked at.
constexpr int LINE_LIMIT = 512;
char command_line[LINE_LIMIT + 1];

// Set when a front end's position was refused: the engine stands at the initial position
// while the front end shows its own, so moves and "go" are refused until "new" or a
// position that sets up.
bool position_refused = false;

void press_enter() {
    print_line("%s", press_enter_text());
    read_line();
}

// A command word with its arguments in args; returns where the loop continues.
Entry execute(int command, char* args) {
    switch (command) {
        case CMD_END:
        case CMD_QUIT:
            return LEAVE;
        case CMD_HELP:
            show_help();
            return BOARD;
        case CMD_NEW:
            position_refused = false;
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
            think_and_move();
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
            if (!take_back_two()) {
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
        case CMD_RESULT:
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
                    style = 32;
                    break;
                case 'c':
                case 'C':
                    style = 96;
                    break;
                default:
                    style = 64;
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

// The words only a front end sends. A take-back has the effect of "take" and is refused
// with an error line when the game record is too short; a draw offer is declined by
// playing on, and the front end's replies to the features need no answer.
Entry execute_protocol(int command) {
    if (command == PROTOCOL_UNDO || command == PROTOCOL_REMOVE) {
        if (command == PROTOCOL_UNDO ? take_back() : take_back_two()) return BOARD;
        print_line("Error (%s): %s", message(MSG_INSUFFICIENT_HISTORY), protocol_keywords[command]);
    }
    return PROMPT;
}

// A line that is no command: a move to play, or an error reply.
Entry user_move(const char* text) {
    // A front end speaks English piece letters (e7e8q) whatever the display language.
    int result = xboard_mode ? parse_move(text, root_moves, root_move_count, ENGLISH_LETTERS)
                             : parse_move(text, root_moves, root_move_count);
    // A move on a refused position is illegal on the board the front end shows.
    if (position_refused && result >= 0) result = -2;
    if (result < 0) {
        if (xboard_mode) {
            const char* format = result == -2   ? "Illegal move: %s"
                                 : result == -3 ? "Error (ambiguous move): %s"
                                                : "Error (unknown command): %s";
            print_echo(format, text);
        } else {
            int index = result == -2 ? 12 : result == -3 ? 11 : 10;
            print_line("%s", message(index));
        }
        return PROMPT;
    }
    game_result = play_move(Move(result));
    if (force_mode) return BOARD;
    if (game_result != 0) {
        game_end(game_result);
        return BOARD;
    }
    if (!xboard_mode) display_board();
    think_and_move();
    return BOARD;
}

}  // namespace

void show_help() {
    print_line("%s", help_text());
    press_enter();
}

void game_end(int r) {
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
    char* line = read_line();
    std::strncpy(command_line, line, LINE_LIMIT);
    command_line[LINE_LIMIT] = 0;
    if (find_keyword(command_line, ini_keywords) == INI_PROTOVER && parse_int(command_line) >= 2) {
        print_line("feature %s", "done=0");
        print_line("feature %s", "ping=1 setboard=1 time=1 variants=\"normal\"");
        print_line("feature %s", "sigint=0 sigterm=0 colors=0");
        print_line("feature %s", "analyze=0");
        init_engine();
        print_line("feature myname=\"%s\"", VERSION_STRING);
        print_line("feature done=1");
    } else {
        init_engine();
    }
}

void command_loop() {
    force_mode = xboard_mode;
    post_level = xboard_mode ? 3 : 0;
    game_result = 0;
    reset_clock();
    Entry entry = BOARD;
    for (;;) {
        if (!xboard_mode) {
            if (entry == BOARD) display_board();
            print_line(side == WHITE ? "%d " : "%d . . . ", move_number);
        }
        char* line = read_line();
        std::strncpy(command_line, line, LINE_LIMIT);
        command_line[LINE_LIMIT] = 0;
        int command = find_keyword(command_line, command_keywords);
        if (command >= 0) {
            entry = execute(command, command_line);
            if (entry == LEAVE) return;
            continue;
        }
        if (xboard_mode) {
            command = find_keyword(command_line, protocol_keywords);
            if (command >= 0) {
                entry = execute_protocol(command);
                continue;
            }
        }
        entry = user_move(command_line);
    }
}
