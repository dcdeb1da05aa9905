#include "shell/loop/pondering.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "search/root_search.h"
#include "shell/frontend/search_control.h"
#include "shell/loop/engine_turn.h"
#include "shell/loop/hints.h"
#include "shell/loop/listener.h"
#include "shell/loop/loop_state.h"
#include "shell/records/game_record.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

namespace {

// The reply predicted after the engine's move, and the position it was predicted in.
struct Prediction {
    Move reply;
    u64 key;
    int record;  // history_top of that position
};
Prediction prediction{};

// The predicted reply as the front end may write it, for the ponder search's listener.
char reply_coordinates[8];
char reply_algebraic[16];

// The text without the blanks around it, in a buffer of its own.
const char* trimmed(const char* text, char* out, std::size_t size) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    std::snprintf(out, size, "%s", text);
    std::size_t length = std::strlen(out);
    while (length > 0 && std::isspace(static_cast<unsigned char>(out[length - 1])))
        out[--length] = 0;
    return out;
}

}  // namespace

void predict_reply(Move reply) { prediction = {reply, hash_key, history_top}; }

Move predicted_reply() {
    if (!prediction.reply || prediction.key != hash_key || prediction.record != history_top)
        return 0;
    for (int i = 0; i < root_move_count; ++i)
        if ((root_moves[i].move & ~ROOT_FLAGS) == (prediction.reply & ~ROOT_FLAGS))
            return root_moves[i].move;
    return 0;
}

bool ponder_due() {
    return xboard_mode && pondering_on && !force_mode && !analysis_mode && side != computer_side &&
           predicted_reply() != 0;
}

void ponder() {
    const Move reply = predicted_reply();
    std::snprintf(reply_coordinates, sizeof reply_coordinates, "%s", move_to_coord(reply));
    std::snprintf(reply_algebraic, sizeof reply_algebraic, "%s", move_to_san(reply, true));
    prepare_book_listing();  // of the position the front end shows
    apply_engine_options();
    if (play_game_move(reply) != 0) {
        // A reply that ends the game leaves nothing to ponder.
        take_back_game_move();
        prediction.reply = 0;
        return;
    }
    if (log_stream) log_line(log_stream, "[ponder] on %s", reply_coordinates);
    set_clock_aside(time_control.max_depth);
    begin_listening(SEARCH_PONDER);
    const Move best = search_move();
    restore_clock();
    const bool hit =
        listening_kind() == SEARCH_OWN_MOVE || (!listener_stopped() && wait_for_ponder_reply());
    end_listening();
    if (!hit) {
        take_back_game_move();
        return;
    }
    if (!search_abandoned()) finish_turn(best);
}

bool is_predicted_reply(const char* text) {
    char move[32];
    trimmed(text, move, sizeof move);
    return strcasecmp(move, reply_coordinates) == 0 || std::strcmp(move, reply_algebraic) == 0;
}

void ponder_hit_now() {
    if (log_stream) log_line(log_stream, "[ponder] hit");
    set_listening_kind(SEARCH_OWN_MOVE);
    restore_clock();
    if (clock_follows_turns()) turn_start();
    start_clock_now();
}

void answer_hint_while_pondering() { print_line("Hint: %s", reply_coordinates); }
