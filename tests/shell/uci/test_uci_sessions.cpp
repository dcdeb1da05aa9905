// Searches of the real binary driven through UCI, and in both protocols the commands that
// act while the engine thinks: stop, isready, ponderhit, quit, and xboard's move now.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/support.h"

namespace {

// One info line, read back.
struct Info {
    int depth = 0, multipv = 0, time = 0;
    long long nodes = 0;
    std::string score;  // "cp 27", "mate 2", with a bound word when there is one
    std::vector<std::string> pv;
};

bool read_info(const std::string& line, Info* info) {
    static const std::regex form(
        "info depth (\\d+) seldepth \\d+ multipv (\\d+) score ((?:cp|mate) -?\\d+"
        "(?: lowerbound| upperbound)?) nodes (\\d+) nps \\d+ hashfull \\d+ time (\\d+) pv( .*)");
    std::smatch m;
    if (!std::regex_match(line, m, form)) return false;
    info->depth = std::stoi(m[1]);
    info->multipv = std::stoi(m[2]);
    info->score = m[3];
    info->nodes = std::stoll(m[4]);
    info->time = std::stoi(m[5]);
    info->pv.clear();
    std::string moves = m[6];
    for (std::size_t at = 0; (at = moves.find(' ', at)) != std::string::npos;) {
        std::size_t end = moves.find(' ', at + 1);
        info->pv.push_back(moves.substr(at + 1, end - at - 1));
        at = end;
    }
    return !info->pv.empty();
}

// One search of a session: its info lines in order, its best move and ponder move.
struct Search {
    std::vector<Info> infos;
    std::string best, ponder;
};

// What a UCI session printed after "uciok": its searches, and every other line.
struct Uci {
    std::vector<Search> searches;
    std::vector<std::string> others;
    int status;
};

Uci uci_session(const std::string& commands) {
    RunResult run = run_binary({.input = "uci\n" + commands});
    Uci result{{}, {}, run.status};
    std::size_t start = run.out.find("uciok\n");
    std::istringstream lines(start == std::string::npos ? "" : run.out.substr(start + 6));
    static const std::regex best("bestmove (\\S+)(?: ponder (\\S+))?");
    Search search;
    for (std::string line; std::getline(lines, line);) {
        Info info;
        std::smatch m;
        if (read_info(line, &info)) {
            search.infos.push_back(info);
        } else if (std::regex_match(line, m, best)) {
            search.best = m[1];
            search.ponder = m[2];
            result.searches.push_back(search);
            search = Search{};
        } else {
            result.others.push_back(line);
        }
    }
    return result;
}

// Whether a move in coordinates is legal in the position of the FEN.
bool legal_in(const char* fen, const std::string& move) {
    set_up(fen);
    return root_move(move.c_str()) != 0;
}

constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

}  // namespace

// "go depth" searches exactly that deep; "go nodes" stops at exactly that many nodes.
// A "position" line after "go" keeps the "quit" behind it from ending the search early.
TEST(UciSearch, DepthAndNodesAreExact) {
    Uci run = uci_session(std::string("setoption name OwnBook value false\nposition fen ") +
                          KIWIPETE + "\ngo depth 5\nposition fen " + KIWIPETE +
                          "\ngo nodes 54321\nposition startpos\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 2u);
    const Search& by_depth = run.searches[0];
    const Search& by_nodes = run.searches[1];
    ASSERT_FALSE(by_depth.infos.empty());
    ASSERT_FALSE(by_nodes.infos.empty());
    int deepest = 0;
    for (const Info& info : by_depth.infos) deepest = std::max(deepest, info.depth);
    EXPECT_EQ(deepest, 5);
    EXPECT_EQ(by_depth.infos.back().depth, 5);
    for (const Info& info : by_nodes.infos) EXPECT_LE(info.nodes, 54321);
    EXPECT_EQ(by_nodes.infos.back().nodes, 54321);
    for (const Search& search : run.searches) {
        EXPECT_TRUE(legal_in(KIWIPETE, search.best)) << search.best;
        // The best move is the first move of the last line, the ponder move its second.
        const Info& last = search.infos.back();
        EXPECT_EQ(search.best, last.pv[0]);
        if (last.pv.size() > 1) {
            EXPECT_EQ(search.ponder, last.pv[1]);
        }
    }
}

// With MultiPV 3 every completed iteration reports three lines with different first
// moves, best first; "searchmoves" keeps the search to the moves it names.
TEST(UciSearch, MultiPvAndSearchMoves) {
    Uci run = uci_session(std::string("setoption name OwnBook value false\n"
                                      "setoption name MultiPV value 3\nposition fen ") +
                          KIWIPETE + "\ngo depth 5\nsetoption name MultiPV value 1\n" +
                          "go depth 4 searchmoves a2a3 a2a4\nposition startpos\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 2u);
    std::vector<std::string> firsts[6];
    for (const Info& info : run.searches[0].infos) {
        if (info.multipv == 1) continue;
        ASSERT_LE(info.multipv, 3);
        firsts[info.depth].push_back(info.pv[0]);
    }
    for (int depth = 2; depth <= 5; ++depth) {
        ASSERT_EQ(firsts[depth].size(), 2u) << depth;
        EXPECT_NE(firsts[depth][0], firsts[depth][1]) << depth;
    }
    const Info* last_best = nullptr;
    for (const Info& info : run.searches[0].infos)
        if (info.multipv == 1 && info.depth == 5) last_best = &info;
    ASSERT_NE(last_best, nullptr);
    for (const std::string& other : firsts[5]) EXPECT_NE(other, last_best->pv[0]);
    EXPECT_EQ(run.searches[0].best, last_best->pv[0]);
    const std::string& restricted = run.searches[1].best;
    EXPECT_TRUE(restricted == "a2a3" || restricted == "a2a4") << restricted;
    for (const Info& info : run.searches[1].infos)
        EXPECT_TRUE(info.pv[0] == "a2a3" || info.pv[0] == "a2a4") << info.pv[0];
}

// "go mate 2" stops at the mate it finds; the opening book answers at once.
TEST(UciSearch, MateAndBook) {
    Uci run = uci_session(
        "position fen 7k/8/8/8/8/8/R7/1R5K w - - 0 1\ngo mate 2\nposition startpos\n"
        "go wtime 60000 btime 60000\nposition startpos\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 2u);
    const Search& mate = run.searches[0];
    ASSERT_FALSE(mate.infos.empty());
    EXPECT_EQ(mate.infos.back().score, "mate 2");
    EXPECT_EQ(mate.best, mate.infos.back().pv[0]);
    EXPECT_TRUE(mate.best == "b1b7" || mate.best == "a2a7") << mate.best;
    // The book's first moves; the book answers without an info line.
    const std::string book_moves = " e2e4 d2d4 g1f3 c2c4 b2b4 f2f4 ";
    EXPECT_NE(book_moves.find(" " + run.searches[1].best + " "), std::string::npos)
        << run.searches[1].best;
    EXPECT_TRUE(run.searches[1].infos.empty());
}

// With UCI_Chess960 castling is the king taking its own rook, in the best move, the line,
// the ponder move and the moves of "position"; the built-in book is not asked.
TEST(UciSearch, Chess960CastlingAndNoBuiltInBook) {
    Uci run = uci_session(
        "setoption name UCI_Chess960 value true\n"
        "position fen 5k2/8/4Q2P/8/8/8/8/1K5R w H - 0 1\ngo depth 2\n"
        "position fen rk6/8/8/8/8/8/8/6KR w H - 0 1 moves g1h1 a8a1\ngo depth 1\n"
        "position startpos\ngo depth 1\n"
        "position fen rk6/8/8/8/8/8/8/6KR w H - 0 1 moves g1f1\ngo depth 1\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 4u);
    // O-O mates: king b1 to g1, rook h1 to f1.
    EXPECT_EQ(run.searches[0].best, "b1h1");
    ASSERT_FALSE(run.searches[0].infos.empty());
    EXPECT_EQ(run.searches[0].infos.back().pv[0], "b1h1");
    // After the king stayed on g1 and the rook went to f1, the rook takes on a1.
    EXPECT_EQ(run.searches[1].best, "f1a1");
    // From the start the engine searches (an info line) instead of reading its book.
    EXPECT_FALSE(run.searches[2].infos.empty());
    // g1f1 is a king's step, not castling: the rook's right is gone with it.
    EXPECT_TRUE(run.others.empty()) << run.others[0];
}

// A legal position without a move is a position: "go" answers 0000 at once. After a
// refused "position" (a bad FEN, an illegal move) "go" searches nothing else: 0000 with
// the refusal, until a position is accepted.
TEST(UciSearch, NoMoveAndRefusedPositions) {
    Uci run = uci_session(
        "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n"
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1\ngo depth 3\n"
        "position startpos moves e2e5\ngo depth 3\n"
        "position startpos moves e2e4\ngo depth 1\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 4u);
    EXPECT_EQ(run.searches[0].best, "0000");
    EXPECT_EQ(run.searches[1].best, "0000");
    EXPECT_EQ(run.searches[2].best, "0000");
    EXPECT_TRUE(legal_in("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
                         run.searches[3].best))
        << run.searches[3].best;
    const std::vector<std::string> expected = {
        "info string bad FEN: Each side must have exactly one king",
        "info string no position to search: bad FEN: Each side must have exactly one king",
        "info string illegal move e2e5: the position stays as it was",
        "info string no position to search: illegal move e2e5: the position stays as it was"};
    EXPECT_EQ(run.others, expected);
}

// A stop that is already waiting when "go infinite" begins is seen at the first look at
// the input: by the engine's own clock the search ends within 50 ms, its move legal.
TEST(UciListening, StopWaitingBeforeTheSearchStarts) {
    Uci run = uci_session(std::string("setoption name OwnBook value false\nposition fen ") +
                          KIWIPETE + "\ngo infinite\nstop\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.searches.size(), 1u);
    ASSERT_FALSE(run.searches[0].infos.empty());
    EXPECT_LE(run.searches[0].infos.back().time, 50 * SLOW);
    EXPECT_TRUE(legal_in(KIWIPETE, run.searches[0].best)) << run.searches[0].best;
}

// Without input no stop can come: an infinite search then ends with its move, and the
// engine with status 2 as at any end of input.
TEST(UciListening, EndOfInputEndsAnInfiniteSearch) {
    Uci run = uci_session("setoption name OwnBook value false\ngo infinite\n");
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.searches.size(), 1u);
    EXPECT_TRUE(legal_in(START_FEN, run.searches[0].best)) << run.searches[0].best;
}

// An infinite search never stalls behind a line it cannot act on: "debug" and "register"
// are taken at once (they change nothing), and another command means the front end has
// moved on, so the move goes out and the command is read after it.
TEST(UciListening, NoLineHoldsAnInfiniteSearch) {
    const std::string no_book = "setoption name OwnBook value false\n";
    Uci ignored = uci_session(no_book + "go infinite\ndebug on\nregister later\nstop\nquit\n");
    EXPECT_EQ(ignored.status, 0);
    ASSERT_EQ(ignored.searches.size(), 1u);
    EXPECT_TRUE(legal_in(START_FEN, ignored.searches[0].best)) << ignored.searches[0].best;

    Uci moved_on =
        uci_session(no_book + "go infinite\nposition fen " + KIWIPETE + "\ngo depth 2\nquit\n");
    EXPECT_EQ(moved_on.status, 0);
    ASSERT_EQ(moved_on.searches.size(), 2u);
    EXPECT_TRUE(legal_in(START_FEN, moved_on.searches[0].best)) << moved_on.searches[0].best;
    EXPECT_TRUE(legal_in(KIWIPETE, moved_on.searches[1].best)) << moved_on.searches[1].best;

    // The same with the input ending behind the other command.
    Uci ended = uci_session(no_book + "go ponder\nucinewgame\n");
    EXPECT_EQ(ended.status, 2);
    ASSERT_EQ(ended.searches.size(), 1u);
}

// A running engine: "isready" is answered during "go infinite" without ending it, and
// "stop" brings the best move within 50 ms.
TEST(UciListening, IsreadyAndStopDuringAnInfiniteSearch) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    ASSERT_NE(engine.wait_for("uciok", 5000).first, "");
    engine.send("setoption name OwnBook value false");
    engine.send(std::string("position fen ") + KIWIPETE);
    engine.send("go infinite");
    ASSERT_NE(engine.wait_for("info depth 6 ", 10000 * SLOW).first, "");
    auto asked = engine.send("isready");
    auto [ready, ready_at] = engine.wait_for("readyok", 5000);
    ASSERT_EQ(ready, "readyok");
    EXPECT_LE(ms_between(asked, ready_at), 50 * SLOW);
    for (const std::string& line : engine.seen) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
    engine.wait_for("info depth 7 ", 20000 * SLOW);  // the search goes on
    auto stopped = engine.send("stop");
    auto [best, best_at] = engine.wait_for("bestmove ", 5000);
    ASSERT_NE(best, "");
    EXPECT_LE(ms_between(stopped, best_at), 50 * SLOW);
    EXPECT_TRUE(legal_in(KIWIPETE, best.substr(9, best.find(' ', 9) - 9))) << best;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2000), 0);
}

// "go ponder" searches until "ponderhit" turns it into a timed search from that moment,
// or until "stop"; a ponder search that ends by itself (a mate in one) waits meanwhile.
TEST(UciListening, Ponder) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    engine.send("setoption name OwnBook value false");
    engine.send(std::string("position fen ") + KIWIPETE);
    engine.send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(engine.wait_for("bestmove", 600).first, "");  // no move while pondering
    auto hit = engine.send("ponderhit");
    auto [best, best_at] = engine.wait_for("bestmove ", 5000);
    ASSERT_NE(best, "");
    // 2 s of sudden death: a fifty-fifth of the clock at most, from the ponderhit on.
    EXPECT_LE(ms_between(hit, best_at), 36 + 50 * SLOW);

    engine.send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(engine.wait_for("bestmove", 300).first, "");
    auto stopped = engine.send("stop");
    auto [missed, missed_at] = engine.wait_for("bestmove ", 5000);
    ASSERT_NE(missed, "");
    EXPECT_LE(ms_between(stopped, missed_at), 50 * SLOW);

    engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.send("go ponder wtime 2000 btime 2000");
    EXPECT_EQ(engine.wait_for("bestmove", 300).first, "");
    engine.send("isready");
    EXPECT_EQ(engine.wait_for("readyok", 1000).first, "readyok");
    engine.send("ponderhit");
    EXPECT_EQ(engine.wait_for("bestmove ", 1000).first, "bestmove a1a8");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2000), 0);
}

// "quit" during a search ends the process at once with status 0 and the log's exit line.
TEST(UciListening, QuitDuringASearch) {
    EngineProcess engine({std::pair<std::string, std::string>("quirn.ini", "log 1\n")});
    ASSERT_TRUE(engine.started());
    engine.send("uci");
    engine.send(std::string("position fen ") + KIWIPETE);
    engine.send("go infinite");
    ASSERT_NE(engine.wait_for("info depth 6 ", 10000 * SLOW).first, "");
    auto asked = engine.send("quit");
    const int status = engine.wait_exit(2000);
    EXPECT_EQ(status, 0);
    EXPECT_LE(ms_between(asked, EngineProcess::Clock::now()), 100 * SLOW);
    const std::string log = engine.file("quirn.log");
    EXPECT_NE(log.find("[input]quit\n\n[exit] status=0\n"), std::string::npos) << log;
}

// xboard: "?" during a long "st" search makes the engine move at once with the best move
// it has, and "quit" during one ends the process at once.
TEST(XboardListening, MoveNowAndQuitDuringASearch) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.send("xboard");
    engine.send("protover 2");
    engine.send(std::string("setboard ") + KIWIPETE);
    engine.send("st 60");
    engine.send("go");
    ASSERT_NE(engine.wait_for("6 ", 10000 * SLOW).first, "");  // a thinking line of depth 6
    auto asked = engine.send("?");
    auto [move, move_at] = engine.wait_for("move ", 5000);
    ASSERT_NE(move, "");
    EXPECT_LE(ms_between(asked, move_at), 50 * SLOW);
    EXPECT_TRUE(legal_in(KIWIPETE, move.substr(5))) << move;

    engine.send("go");
    ASSERT_NE(engine.wait_for("6 ", 10000 * SLOW).first, "");
    asked = engine.send("quit");
    EXPECT_EQ(engine.wait_exit(2000), 0);
    EXPECT_LE(ms_between(asked, EngineProcess::Clock::now()), 100 * SLOW);
}
