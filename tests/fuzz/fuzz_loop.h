// The command loop driven in-process by an arbitrary stream of lines, in one of its three
// modes. The engine starts as the process does (log, banner, tables, the menu's answer)
// and reads the stream from a memory file through the input monitor; where the process
// would end, the exit function hands control back here. Every search stops after a
// hundred nodes or so, on a clock that advances one millisecond per reading, so that an
// input runs in milliseconds and takes the same path each time it runs.
//
// Before every command the position is consistent (keys, bitboards, counts and board
// agree), the game record's last entry is the game position, the root list holds its
// legal moves, and no limit a "go" asked for outlives its search. The engine ends with
// status 0 (it was told to quit) or 2 (the input ended), never another; at the end of the
// input it has answered the probe sent after the stream ("ping" or "isready") with its
// last reply, and the log ends with the exit line.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/legal.h"
#include "board/position.h"
#include "fuzz_support.h"
#include "movegen/gen.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_limits.h"
#include "search/strength.h"
#include "shell/console/messages.h"
#include "shell/frontend/input_monitor.h"
#include "shell/loop/loop_state.h"
#include "shell/records/book.h"
#include "shell/records/time_control.h"
#include "shell/settings/config.h"
#include "shell/settings/options.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"
#include "shell/startup/standard_streams.h"
#include "shell/startup/startup.h"
#include "shell/uci/uci.h"

// Allocations above 32 MB fail instead of ending the run: a "Hash" option of gigabytes then
// meets the engine's fallback to a smaller table, as on a machine short of memory, and no
// input spends its time clearing a large table.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=32";
}

enum class LoopMode { CONSOLE, XBOARD, UCI };

// The nodes one search may visit, a few for each root move; and the nodes of all searches
// of one run, after which each search visits one node (as after "go nodes 1"). The search
// looks at the clock and the input at every node of the main search (a search this short
// may not reach a thousand), so that the lines that act during a search ("?", "stop",
// "ponderhit", "quit") do act.
constexpr u64 FUZZ_NODE_CAP = 128;
constexpr u64 FUZZ_NODE_BUDGET = 1024;
constexpr int FUZZ_CLOCK_CHECK_INTERVAL = 0;
// The transposition table of each run, in MB: none, which costs nothing to clear. (UCI's
// "Hash" option can still ask for one.)
constexpr int FUZZ_HASH_MB = 0;
// The probe after the stream.
constexpr const char* FUZZ_PING = "ping 9137";
constexpr const char* FUZZ_PONG = "pong 9137";

// The end of the process, unwound back to the harness (the engine itself has no exceptions).
struct LoopExit {
    int status;
};

[[noreturn]] inline void leave_loop(int status) { throw LoopExit{status}; }

inline std::uint32_t fake_now = 0;
inline std::uint32_t fake_tick() { return ++fake_now; }

// The nodes of the run's searches so far. At the start of a search, nodes still counts
// those of the search before it (a ponder hit in the middle of one counts its nodes
// twice, which only makes the budget smaller).
inline u64 fuzz_nodes_spent = 0;

inline void cap_search() {
    fuzz_nodes_spent += nodes;
    nodes = 0;
    u64 left = fuzz_nodes_spent < FUZZ_NODE_BUDGET ? FUZZ_NODE_BUDGET - fuzz_nodes_spent : 1;
    u64 cap = std::clamp<u64>(left, 1, FUZZ_NODE_CAP);
    search_limits.node_limit = std::min(search_limits.node_limit, cap);
}

// The game record's index before the engine sets up its first position: the menu's line
// and the handshake are read before there is one.
constexpr int NO_POSITION_YET = -1;

inline void check_between_commands() {
    if (history_top == NO_POSITION_YET) return;
    const char* what = nullptr;
    if (!position_is_consistent(0, &what)) fuzz_failed(what, __FILE__, __LINE__);
    FUZZ_CHECK(history_top >= 0 && history_top < GAME_HISTORY_SIZE);
    FUZZ_CHECK(game_history[history_top].key == hash_key);
    FUZZ_CHECK(!is_attacked(side == WHITE ? b_king_sq : w_king_sq, side));
    // What one UCI search was asked for ends with it.
    FUZZ_CHECK(search_limits.node_limit == NO_NODE_LIMIT ||
               search_limits.node_limit <= FUZZ_NODE_CAP);
    FUZZ_CHECK(search_limits.mate_moves == 0 && search_limits.move_count == 0);
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_legal(list, 0);
    FUZZ_CHECK(end - list == root_move_count);
    for (int i = 0; i < root_move_count; ++i) {
        bool found = false;
        for (MoveSlot* m = list; m != end && !found; ++m)
            found = m->move == (root_moves[i].move & ~ROOT_FLAGS);
        FUZZ_CHECK(found);
    }
}

inline int fuzz_input_file = -1;
inline int fuzz_output_file = -1;
inline char fuzz_scratch_folder[] = "/tmp/quirn-fuzz-loop-XXXXXX";

inline void remove_fuzz_scratch_folder() {
    std::remove(LOG_FILE_NAME);
    std::remove(ERROR_FILE_NAME);
    rmdir(fuzz_scratch_folder);
}

inline std::string file_text(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t got;
    for (off_t at = 0; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        text.append(chunk, std::size_t(got));
    return text;
}

inline std::string file_text(const char* name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) return "";
    std::string text = file_text(fd);
    close(fd);
    return text;
}

inline bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The whole input as the engine reads it: the mode's first line, the stream, a line feed
// to end a last line without one, two empty lines for a prompt that waits for Enter (or a
// handshake still to come), then the probe.
inline std::string fuzz_stream(LoopMode mode, const std::string& lines) {
    std::string stream = mode == LoopMode::XBOARD ? "xboard\n"
                         : mode == LoopMode::UCI  ? "uci\n"
                                                  : "";
    stream += lines;
    if (!lines.empty() && lines.back() != '\n') stream += '\n';
    stream += "\n\n";
    stream += mode == LoopMode::UCI ? "isready" : FUZZ_PING;
    stream += '\n';
    return stream;
}

// Whether a line is a thinking line of xboard mode: "depth score time nodes [moves]".
inline bool is_thinking_line(const std::string& line) {
    std::size_t p = 0;
    for (int field = 0; field < 4; ++field) {
        if (field < 2 && p < line.size() && line[p] == '-') ++p;
        const std::size_t digits = p;
        while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) ++p;
        if (p == digits) return false;
        if (p == line.size()) return field == 3;
        if (line[p++] != ' ') return false;
    }
    return true;
}

// The output without the thinking lines at its end: an analysis or a ponder search may
// still report after the last reply (it stops when the input ends).
inline std::string without_closing_thoughts(std::string out) {
    for (;;) {
        if (out.empty() || out.back() != '\n') return out;
        std::size_t start = out.rfind('\n', out.size() - 2);
        start = start == std::string::npos ? 0 : start + 1;
        if (!is_thinking_line(out.substr(start, out.size() - 1 - start))) return out;
        out.erase(start);
    }
}

// The probe's answer is the last reply; at the console only the move prompt follows it.
inline void check_probe_answered(LoopMode mode, const std::string& out) {
    if (mode == LoopMode::UCI) {
        FUZZ_CHECK(ends_with(out, "\nreadyok\n"));
    } else if (mode == LoopMode::XBOARD) {
        FUZZ_CHECK(ends_with(without_closing_thoughts(out), std::string("\n") + FUZZ_PONG + "\n"));
    } else {
        std::string pong = std::string("\n") + FUZZ_PONG + "\n";
        std::size_t at = out.rfind(pong);
        FUZZ_CHECK(at != std::string::npos &&
                   out.find('\n', at + pong.size()) == std::string::npos);
    }
}

// What a process has before its first line: the settings of a missing configuration file
// with "log 1", the loop's and the clock's start values, and a fixed book seed.
inline void reset_engine_state() {
    xboard_mode = uci_mode = 0;
    // A line the listener took during the last run's search, and the last run's variant.
    drop_held_lines();
    chess960 = false;
    hash = FUZZ_HASH_MB;
    threads = 1;
    qcd = 0;
    nad = 72;
    tsf = 0;
    set_language(1);
    force_mode = 0;
    post_level = 0;
    computer_side = BLACK;
    style = STYLE_NORMAL;
    game_result = 0;
    time_control = TimeControl{};
    stop_requested = 0;
    search_listener = nullptr;
    analysis_mode = 0;
    pondering_on = 0;
    search_limits = SearchLimits{};
    move_overhead = 10;
    limit_strength = 0;
    strength_elo = 1500;
    strength_seed(1);
    check_counter = 0;
    book_seed(1);
    fake_now = 0;
    nodes = 0;
    fuzz_nodes_spent = 0;
    char log_line[] = "log 1";
    apply_config_line(log_line);
    FUZZ_CHECK(log_stream != nullptr);
}

inline void fuzz_loop_init() {
    // The log and the error file go to a scratch folder (so corpus and artifact paths given
    // to the fuzzer must be absolute); standard output goes to a memory file read after
    // each run.
    if (!mkdtemp(fuzz_scratch_folder) || chdir(fuzz_scratch_folder) != 0)
        fuzz_failed("scratch folder", __FILE__, __LINE__);
    std::atexit(remove_fuzz_scratch_folder);
    prepare_standard_streams();
    fuzz_input_file = memfd_create("quirn-fuzz-input", 0);
    fuzz_output_file = memfd_create("quirn-fuzz-output", 0);
    FUZZ_CHECK(fuzz_input_file >= 0 && fuzz_output_file >= 0);
    FUZZ_CHECK(fcntl(fuzz_output_file, F_SETFL, O_APPEND) == 0);
    std::fflush(stdout);
    FUZZ_CHECK(dup2(fuzz_output_file, STDOUT_FILENO) == STDOUT_FILENO);
    exit_process = leave_loop;
    before_read_line = check_between_commands;
    search_start_hook = cap_search;
    clock_check_interval = FUZZ_CLOCK_CHECK_INTERVAL;
    time_tick = fake_tick;
}

// In UCI mode every "go" the engine read (the log keeps each line read) has its
// "bestmove", but for one that a "quit" cut short.
inline void check_every_go_answered(const std::string& log, const std::string& out, int status) {
    auto is_blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    int searches = 0;
    const std::string tag = "[input]";
    for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
        if (at > 0 && log[at - 1] != '\n') continue;
        std::size_t p = at + tag.size();
        while (p < log.size() && log[p] != '\n' && is_blank(log[p])) ++p;
        std::size_t end = p;
        while (end < log.size() && !is_blank(log[end])) ++end;
        std::string word = log.substr(p, end - p);
        for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (word == "go") ++searches;
    }
    int answers = 0;
    for (std::size_t at = 0; at != std::string::npos; at = out.find('\n', at + 1))
        if (out.compare(at == 0 ? 0 : at + 1, 9, "bestmove ") == 0) ++answers;
    FUZZ_CHECK(answers == searches || (status == 0 && answers == searches - 1));
}

inline int fuzz_loop_run(LoopMode mode, const unsigned char* data, std::size_t size) {
    std::string lines = fuzz_text(data, size);
    if (mode == LoopMode::CONSOLE) {
        // The menu's answer as the engine reads it: "uci" and "xboard" are the other targets.
        std::string first = lines.substr(0, std::min(lines.find('\n'), std::size_t(513)));
        if (std::strcmp(first.c_str(), "uci") == 0 || std::strcmp(first.c_str(), "xboard") == 0)
            return 0;
    }
    std::string stream = fuzz_stream(mode, lines);
    FUZZ_CHECK(ftruncate(fuzz_input_file, 0) == 0);
    FUZZ_CHECK(pwrite(fuzz_input_file, stream.data(), stream.size(), 0) == ssize_t(stream.size()));
    FUZZ_CHECK(lseek(fuzz_input_file, 0, SEEK_SET) == 0);
    FUZZ_CHECK(ftruncate(fuzz_output_file, 0) == 0);

    reset_engine_state();
    history_top = NO_POSITION_YET;
    monitor_start(fuzz_input_file);
    int status = -1;
    try {
        start_tables();
        choose_mode();
    } catch (const LoopExit& exit) {
        status = exit.status;
    }
    std::fflush(stdout);
    FUZZ_CHECK(status == 0 || status == 2);
    FUZZ_CHECK(log_stream == nullptr);
    std::string out = file_text(fuzz_output_file);
    if (std::getenv("QUIRN_FUZZ_ECHO"))
        std::fprintf(stderr, "%s\n[status %d]\n", out.c_str(), status);
    if (status == 2) check_probe_answered(mode, out);
    std::string log = file_text(LOG_FILE_NAME);
    FUZZ_CHECK(ends_with(log, "\n[exit] status=" + std::to_string(status) + "\n\n"));
    if (mode == LoopMode::UCI) check_every_go_answered(log, out, status);
    std::remove(ERROR_FILE_NAME);
    return 0;
}
