#include "shell/startup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/console/messages.h"
#include "shell/frontend/input_monitor.h"
#include "shell/loop/command_loop.h"
#include "shell/loop/listener.h"
#include "shell/records/fen.h"
#include "shell/records/game_record.h"
#include "shell/records/time_control.h"
#include "shell/settings/config.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/startup/standard_streams.h"
#include "shell/uci/uci.h"

namespace {

constexpr const char* LANGUAGE_MENU =
    "       1. English\n       2. Espa\xa4ol\n       3. Deutsch\n";
constexpr const char* MENU_PROMPT = "\n      >";

bool attack_tables_allocated = false;

}  // namespace

void (*exit_process)(int status) = std::exit;

void banner() {
    char text[160];
    std::snprintf(text, sizeof text, "%s   %s\n%s\n", VERSION_STRING,
                  "a chess engine for xboard and the console",
                  "Spanish and German texts by the Quirn team");
    write_console(text);
}

void start_tables() {
    banner();
    attack_tables_allocated = alloc_attack_tables();
    // tt_alloc shrinks the transposition table by itself; only a missing pawn table fails.
    if (!attack_tables_allocated || tt_alloc() != 0) {
        write_console("\nERROR:  Memory allocation failed.\n");
        shutdown(1);
    }
    char text[64];
    std::snprintf(text, sizeof text, "mem ok.  %d mb hash.\n", hash);
    write_console(text);
    set_search_threads(threads);
    threads = search_threads();
    // The settings of the configuration file are in effect now.
    reset_session_options();
}

void init_engine() {
    fill_attack_tables();
    init_keys();
    set_position(START_FEN);
}

void choose_mode() {
    write_console("\n");
    write_console(LANGUAGE_MENU);
    write_console(MENU_PROMPT);
    char* line = read_line();
    if (std::strcmp(line, "uci") == 0) {
        uci_mode = 1;
        uci_session();
        shutdown(0);
    }
    if (std::strcmp(line, "xboard") == 0) {
        xboard_mode = 1;
        // The menu's prompt left the cursor after ">": a front end reads whole lines, so
        // the protocol starts on a fresh one.
        write_console("\n");
        handshake();
        search_listener = listen_in_xboard;
    } else {
        // 1 English, 2 Spanish, 3 German; any other number keeps the configured language.
        set_language(parse_int(line));
        init_engine();
        show_help();
    }
    command_loop();
    shutdown(0);
}

void shutdown(int status) {
    // A game still going on when the session ends is kept with "*" (not after a failed
    // start, when there is no game).
    if (status != 1) close_game_record();
    set_search_threads(1);
    monitor_stop();
    if (attack_tables_allocated) free_attack_tables();
    attack_tables_allocated = false;
    tt_free();
    std::fflush(stdout);
    if (log_stream) log_line(log_stream, "\n[exit] status=%d\n", status);
    // A log that could not take the line is closed already.
    if (log_stream) std::fclose(log_stream);
    log_stream = nullptr;
    exit_process(status);
    std::abort();  // an exit function that returned
}

int run_engine() {
    prepare_standard_streams();
    monitor_start(0);
    read_config();
    start_tables();
    choose_mode();
}
