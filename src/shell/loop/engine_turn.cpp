#include "shell/loop/engine_turn.h"

#include <cerrno>
#include <cstdio>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "search/root_search.h"
#include "search/search_limits.h"
#include "shell/console/display.h"
#include "shell/console/messages.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/command_loop.h"
#include "shell/loop/listener.h"
#include "shell/loop/loop_state.h"
#include "shell/loop/pondering.h"
#include "shell/records/book_answer.h"
#include "shell/records/clock.h"
#include "shell/records/game_record.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/settings/config.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

bool clock_follows_turns() {
    return time_control.mode == TM_INCREMENTAL || time_control.mode == TM_MOVES_PER_CONTROL;
}

void apply_engine_options() { apply_pending_options("ERROR:  Memory allocation failed."); }

namespace {

// The result of a position without legal moves: mate of the side to move or stalemate.
int no_move_result() {
    if (!in_check()) return RESULT_STALEMATE;
    return side == WHITE ? RESULT_WHITE_MATED : RESULT_BLACK_MATED;
}

}  // namespace

void think_and_move() {
    // Only moves played in force mode can lead here without a legal move: the game is
    // over, so it is announced as after a move, and nothing is searched.
    if (root_move_count == 0) {
        game_end(no_move_result());
        return;
    }
    if (clock_follows_turns()) turn_start();
    computer_side = side;

    Move move = own_book ? book_move() : 0;
    apply_engine_options();
    if (move) {
        print_line("%s", message(MSG_BOOK));
    } else if (xboard_mode) {
        begin_listening(SEARCH_OWN_MOVE);
        move = search_move();
        end_listening();
        // A line that changes the game stopped the search: its move is not played.
        if (search_abandoned()) return;
    } else {
        u32 start = tick_ms();
        print_line("%s", message(MSG_THINKING));
        move = search_move();
        u32 spent = tick_ms() - start;
        if (post_level == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%u %s", (spent + 500) / 1000, message(MSG_SEC));
            write_console(text);
        }
    }
    finish_turn(move);
}

void finish_turn(Move move) {
    if (xboard_mode)
        print_line("move %s", move_to_coord(move));
    else
        print_line(side == WHITE ? "%d %s" : "%d . . . %s", move_number, move_to_san(move, 1));

    const Move reply = expected_reply(move);  // for pondering, and for a hint
    note_engine_move();
    game_result = play_game_move(move);
    if (game_result != 0) {
        game_end(game_result);
        return;
    }
    predict_reply(reply);

    // Resign a lost game: a hopeless score and more than five pawns of material behind.
    int own = computer_side == WHITE ? w_material() : b_material();
    int theirs = computer_side == WHITE ? b_material() : w_material();
    if (best_score < -600 && theirs - own > 500) {
        game_end(computer_side == BLACK ? RESULT_BLACK_RESIGNS : RESULT_WHITE_RESIGNS);
        return;
    }

    // A mate found for the engine: announce how many further moves it needs.
    if (!xboard_mode && best_score > 30000) {
        int n = (31001 - best_score) / 2;
        if (n > 1) print_line("%s %d", message(MSG_MATE_IN), n - 1);
    }

    if (clock_follows_turns()) turn_end();
}
