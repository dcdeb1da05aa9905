#include "shell/records/game_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "board/castling.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"
#include "shell/records/time_control.h"
#include "shell/settings/settings.h"
#include "shell/startup/io.h"

char pgn_file[256] = "";

namespace {

// The longest game recorded; a longer one keeps its first moves.
constexpr int MAX_RECORDED_PLIES = 8192;
constexpr int SAN_SIZE = 8;  // "Qh4xe1#" and its 0
constexpr const char* ENGLISH = " PKN BRQ";

struct GameRecord {
    char start_fen[128];
    bool set_up;         // began from another position than the initial one
    bool chess960;       // the game is Chess960
    int first_move;      // move number of the first move
    bool black_first;    // Black made the first move
    int plies;           // moves recorded (those beyond the room are not)
    bool engine_played;  // the engine made a move in it
    bool open;           // no result written yet
    char opponent[64];
    char san[MAX_RECORDED_PLIES][SAN_SIZE];
};
GameRecord record{};

// A move of the root list in standard algebraic notation with English letters: file or
// rank (or both) where another man of its kind could go to the same square, and the
// check or mate sign.
void write_san(Move m, char* out) {
    char* p = out;
    const int kind = move_kind(m);
    const int type = type_of(move_piece(m));
    if (kind == KIND_CASTLE_KING || kind == KIND_CASTLE_QUEEN) {
        p += std::sprintf(p, "%s", kind == KIND_CASTLE_KING ? "O-O" : "O-O-O");
    } else if (type == PAWN) {
        if ((move_captured(m) != 0)) {
            *p++ = char('a' + file_of(move_from(m)));
            *p++ = 'x';
        }
        p = square_text(move_to(m), p);
        if (kind == KIND_PROMOTION) {
            *p++ = '=';
            *p++ = ENGLISH[move_promotion(m)];
        }
    } else {
        *p++ = ENGLISH[type];
        int others = 0, same_file = 0, same_rank = 0;
        for (int i = 0; i < root_move_count; ++i) {
            const Move o = root_moves[i].move;
            const int o_kind = move_kind(o);
            if (o == m || type_of(move_piece(o)) != type || move_to(o) != move_to(m) ||
                o_kind == KIND_CASTLE_KING || o_kind == KIND_CASTLE_QUEEN)
                continue;
            ++others;
            same_file += file_of(move_from(o)) == file_of(move_from(m));
            same_rank += rank_of(move_from(o)) == rank_of(move_from(m));
        }
        if (others > 0 && same_file == 0)
            *p++ = char('a' + file_of(move_from(m)));
        else if (others > 0 && same_rank == 0)
            *p++ = char('1' + rank_of(move_from(m)));
        else if (others > 0)
            p = square_text(move_from(m), p);
        if ((move_captured(m) != 0)) *p++ = 'x';
        p = square_text(move_to(m), p);
    }
    if (m & root_mv_mate)
        *p++ = '#';
    else if (m & root_mv_check)
        *p++ = '+';
    *p = 0;
}

void push_move(Move m) {
    if (record.plies < MAX_RECORDED_PLIES) write_san(m, record.san[record.plies]);
    ++record.plies;
}

void pop_moves(int n) { record.plies = record.plies > n ? record.plies - n : 0; }

// "40/300", "300+2", "10+0.1": the clock of the game, or "-" without one per game.
std::string time_control_tag() {
    const TimeControl& tc = time_control;
    char text[48];
    if (tc.mode == TM_MOVES_PER_CONTROL) {
        std::snprintf(text, sizeof text, "%d/%d", tc.control_moves, tc.base_time);
    } else if (tc.mode == TM_INCREMENTAL) {
        std::snprintf(text, sizeof text, "%d+%g", tc.base_time, tc.increment / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "-");
    }
    return text;
}

std::string tag(const char* name, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string("[") + name + " \"" + escaped + "\"]\n";
}

std::string pgn_text(const char* result, const char* how) {
    char date[16] = "????.??.??";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%Y.%m.%d", local);
    const char* engine = VERSION_STRING;
    const char* other = record.opponent[0] ? record.opponent : "Human";
    const bool engine_white = computer_side == WHITE;
    std::string text = tag("Event", "Quirn game") + tag("Site", "?") + tag("Date", date) +
                       tag("Round", "-") + tag("White", engine_white ? engine : other) +
                       tag("Black", engine_white ? other : engine) + tag("Result", result);
    // A Chess960 game names its variant and always gives its start position.
    if (record.chess960) text += tag("Variant", "Chess960");
    if (record.set_up || record.chess960) text += tag("SetUp", "1") + tag("FEN", record.start_fen);
    text += tag("TimeControl", time_control_tag());
    text += "\n";
    // The moves, numbered, in lines of at most 79 characters.
    std::string line;
    auto add = [&](const std::string& word) {
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    };
    const int shown = record.plies < MAX_RECORDED_PLIES ? record.plies : MAX_RECORDED_PLIES;
    for (int i = 0; i < shown; ++i) {
        const int ply = i + (record.black_first ? 1 : 0);
        const int number = record.first_move + ply / 2;
        if (ply % 2 == 0)
            add(std::to_string(number) + ". " + record.san[i]);
        else if (i == 0)
            add(std::to_string(number) + "... " + record.san[i]);
        else
            add(record.san[i]);
    }
    if (how && *how) {
        std::string comment = "{";
        for (const char* c = how; *c; ++c) comment += *c == '}' ? ')' : *c;
        add(comment + "}");
    }
    add(result);
    return text + line + "\n\n";
}

// The unfinished game, written with "*" when the engine played in it.
void close_open_game() {
    if (record.open && record.engine_played && record.plies > 0) finish_game_record("*", "");
}

}  // namespace

void begin_game_record() {
    close_open_game();
    const char* opponent = record.opponent;
    char kept[64];
    std::snprintf(kept, sizeof kept, "%s", opponent);
    record = GameRecord{};
    std::snprintf(record.opponent, sizeof record.opponent, "%s", kept);
    std::snprintf(record.start_fen, sizeof record.start_fen, "%s", fen_of_position());
    record.set_up = std::strcmp(record.start_fen, START_FEN) != 0;
    record.chess960 = chess960;
    record.first_move = move_number;
    record.black_first = side == BLACK;
    record.open = true;
}

int play_game_move(Move move) {
    push_move(move);
    return play_move(move);
}

int take_back_game_move() {
    const int done = take_back();
    if (done) pop_moves(1);
    return done;
}

int take_back_two_game_moves() {
    const int done = take_back_two();
    if (done) pop_moves(2);
    return done;
}

void note_engine_move() { record.engine_played = true; }

void set_opponent_name(const char* name) {
    std::snprintf(record.opponent, sizeof record.opponent, "%s", name);
}

void finish_game_record(const char* result, const char* how) {
    if (!record.open) return;
    record.open = false;
    if (!pgn_file[0] || uci_mode || !record.engine_played) return;
    if (!append_pgn(pgn_file, result, how))
        report_file_problem("cannot write", pgn_file, errno, "the game is not recorded");
}

void finish_game_record(int result_code) {
    // The English message of the result: "1-0 {Checkmate}".
    const char* text = english_message(result_code);
    const char* brace = std::strchr(text, '{');
    std::string result(text, brace ? std::size_t(brace - text) : std::strlen(text));
    while (!result.empty() && result.back() == ' ') result.pop_back();
    std::string how = brace ? std::string(brace + 1) : "";
    if (!how.empty() && how.back() == '}') how.pop_back();
    finish_game_record(result.c_str(), how.c_str());
}

void close_game_record() { close_open_game(); }

bool append_pgn(const char* path, const char* result, const char* how) {
    const std::string text = pgn_text(result, how);
    std::FILE* file = std::fopen(path, "a");
    if (!file) return false;
    // The game goes out whole and is flushed before the file is closed: an earlier game is
    // never touched, and a later one finds this one complete.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    errno = written ? errno : error;
    return written && closed;
}
