// The game record as PGN: the text of each way a game ends, standard algebraic notation
// in English whatever the language (disambiguation, promotions, castling, en passant,
// check and mate signs), set-up positions, take-backs; and whole sessions of the real
// binary appending their games to quirn.ini's pgn file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"
#include "shell/records/game_record.h"
#include "shell/records/time_control.h"
#include "support/support.h"

namespace {

// The game of the moves from the FEN as the record writes it (without the Date tag).
std::string pgn_of(const char* fen, const std::vector<const char*>& moves, int result_code) {
    set_up(fen);
    time_control = TimeControl{};
    computer_side = WHITE;
    for (const char* m : moves) play_game_move(root_move(m));
    note_engine_move();
    ScratchDir dir;
    const std::string path = dir.path + "/game.pgn";
    std::snprintf(pgn_file, sizeof pgn_file, "%s", path.c_str());
    finish_game_record(result_code);
    pgn_file[0] = 0;
    std::string text = read_file(path);
    const std::size_t date = text.find("[Date ");
    if (date != std::string::npos) text.erase(date, text.find('\n', date) - date + 1);
    return text;
}

std::string movetext(const std::string& pgn) { return pgn.substr(pgn.find("\n\n") + 2); }

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(GameRecord, EachEndingAndItsNotation) {
    set_language(3);  // the record speaks English whatever the console does
    EXPECT_EQ(pgn_of(START, {"f2f3", "e7e5", "g2g4", "d8h4"}, RESULT_WHITE_MATED),
              "[Event \"Quirn game\"]\n[Site \"?\"]\n[Round \"-\"]\n[White \"Quirn v1.9 QX\"]\n"
              "[Black \"Human\"]\n[Result \"0-1\"]\n[TimeControl \"-\"]\n\n"
              "1. f3 e5 2. g4 Qh4# {Checkmate} 0-1\n\n");
    struct Case {
        int code;
        const char* end;
    };
    for (const Case& c : {Case{RESULT_BLACK_RESIGNS, "{Black resigns} 1-0"},
                          Case{RESULT_STALEMATE, "{Stalemate} 1/2-1/2"},
                          Case{RESULT_REPETITION, "{3 repetitions} 1/2-1/2"},
                          Case{RESULT_FIFTY_MOVES, "{50 move rule} 1/2-1/2"},
                          Case{RESULT_NO_MATERIAL, "{Insufficient force} 1/2-1/2"}}) {
        EXPECT_EQ(movetext(pgn_of(START, {"e2e4"}, c.code)),
                  std::string("1. e4 ") + c.end + "\n\n");
    }
    // A set-up position with Black to move: SetUp and FEN, the first number with "...".
    const std::string black =
        pgn_of("4k3/8/8/8/8/8/4p3/4K3 b - - 0 40", {"e8d7"}, RESULT_STALEMATE);
    EXPECT_NE(black.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4p3/4K3 b - - 0 40\"]\n"),
              std::string::npos)
        << black;
    EXPECT_EQ(movetext(black), "40... Kd7 {Stalemate} 1/2-1/2\n\n");
    // Knights, rooks and a queen that need their file, rank or square; a promotion with
    // check; castling; en passant.
    EXPECT_EQ(movetext(pgn_of("4k3/8/8/8/8/8/4K3/1N3N2 w - - 0 1", {"f1d2"}, RESULT_STALEMATE)),
              "1. Nfd2 {Stalemate} 1/2-1/2\n\n");
    EXPECT_EQ(movetext(pgn_of("4k3/8/8/R7/8/8/4K3/R6R w - - 0 1", {"a5a3", "e8d7", "a1b1"},
                              RESULT_STALEMATE)),
              "1. R5a3 Kd7 2. Rab1 {Stalemate} 1/2-1/2\n\n");
    EXPECT_EQ(movetext(pgn_of("8/7k/8/8/8/Q1Q5/8/Q3K3 w - - 0 1", {"a3b2"}, RESULT_STALEMATE)),
              "1. Qa3b2 {Stalemate} 1/2-1/2\n\n");
    EXPECT_EQ(movetext(pgn_of("7k/P7/8/3pP3/8/8/8/R3K3 w Q d6 0 1",
                              {"e5d6", "h8g7", "a7a8q", "g7f6", "e1c1", "f6f5", "a8h8"},
                              RESULT_STALEMATE)),
              "1. exd6 Kg7 2. a8=Q Kf6 3. O-O-O Kf5 4. Qh8 {Stalemate} 1/2-1/2\n\n");
    set_language(1);
}

TEST(GameRecord, TakeBacksLeaveNoTrace) {
    set_up(START);
    computer_side = BLACK;
    for (const char* m : {"e2e4", "e7e5", "g1f3"}) play_game_move(root_move(m));
    EXPECT_EQ(take_back_two_game_moves(), 1);
    play_game_move(root_move("d7d5"));
    EXPECT_EQ(take_back_game_move(), 1);
    play_game_move(root_move("c7c5"));
    note_engine_move();
    ScratchDir dir;
    ASSERT_TRUE(append_pgn((dir.path + "/g.pgn").c_str(), "*", ""));
    EXPECT_EQ(movetext(read_file(dir.path + "/g.pgn")), "1. e4 c5 *\n\n");
    finish_game_record("*", "");
}

// Sessions of the real binary: every game the engine plays is appended, one after the
// other, a mate, the front end's result, and the game left at the end with "*"; moves
// entered without the engine playing make no game; a file that cannot be written costs
// one line on standard error and the game goes on.
TEST(GameRecord, SessionsAppendTheirGames) {
    Launch xboard{.input =
                      "xboard\nprotover 2\nname Fairy-Max\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 "
                      "w - - 0 1\nsd 2\ngo\nnew\nforce\ne2e4\ne7e5\nnew\nsd 1\ngo\ne7e5\n"
                      "result 0-1 {White resigns}\nnew\nsd 1\ngo\nquit\n"};
    xboard.files = {{"quirn.ini", "pgn games.pgn\n"}};
    RunResult run = run_binary(xboard);
    EXPECT_EQ(run.status, 0);
    const std::string pgn = run.files["games.pgn"];
    int games = 0;
    for (std::size_t at = 0; (at = pgn.find("[Event ", at)) != std::string::npos; ++at) ++games;
    EXPECT_EQ(games, 3) << pgn;
    EXPECT_NE(pgn.find("[White \"Quirn v1.9 QX\"]\n[Black \"Fairy-Max\"]\n[Result \"1-0\"]\n"
                       "[SetUp \"1\"]\n[FEN \"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\"]\n"),
              std::string::npos)
        << pgn;
    EXPECT_NE(pgn.find("\n1. Ra8# {Checkmate} 1-0\n"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find(" {White resigns} 0-1\n"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos) << pgn;
    EXPECT_EQ(pgn.rfind(" *\n\n"), pgn.size() - 4) << pgn;

    Launch console{.input = "2\n\nsd 1\ne4\nquit\n"};
    console.files = {{"quirn.ini", "pgn /nonexistent-folder/games.pgn\n"}};
    RunResult refused = run_binary(console);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.err,
              "quirn: cannot write /nonexistent-folder/games.pgn: No such file or directory; the "
              "game is not recorded\n");
}

}  // namespace
