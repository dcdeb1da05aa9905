/*
 * Checks the opening book end to end: its table of records, the move and position coding, the key
 * search, the weighted draw and the generator that writes the table. Most tests set up a FEN in
 * the engine's global position, turn it into a view, hash the view to a key and look that key up
 * to get a record. A recursive walk from the initial position gathers the stored positions once
 * and is shared by the tests that need them. The position, its root move list, the settings in
 * opening_book, the random seed and the forced move are global, so tests set what they need and
 * put back changed settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "movegen/see.h"
#include "shell/records/book.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"
#include "support/support.h"

namespace {

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
constexpr const char* AFTER_D4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1";

// Counts up to the first zero move, or to the array's end when every slot is used. A move behind a
// gap would not be counted, which is why HeaderAndShape checks that the slots after the count are
// empty.
int moves_in(const BookRecord& record) {
    int n = 0;
    while (n < BOOK_MAX_MOVES && record.moves[n]) ++n;
    return n;
}

// Adds every slot, not just those moves_in counts. A sum below 100 is the chance of no book move:
// 90 means that ten probes in a hundred decline.
int weight_sum(const BookRecord& record) {
    int sum = 0;
    for (int i = 0; i < BOOK_MAX_MOVES; ++i) sum += record.weights[i];
    return sum;
}

// Replaces the engine's position as a side effect, so root_moves afterwards belongs to this FEN.
BookView view_of(const char* fen) {
    set_up(fen);
    return build_book_view();
}

// The move of the game position's legal list that a book move names, or 0.
Move legal_move(BookMove m) {
    // The comparison is made in the book's coding, which holds only the from square, the to square
    // and the promotion. The list must belong to the position in which the book move is to be
    // played.
    for (int i = 0; i < root_move_count; ++i) {
        Move move = root_moves[i].move;
        if (to_book_move(move) == m) return move;
    }
    return 0;
}

// Every stored position, reached by playing the book's own moves from the initial
// position, with the faults met on the way: moves that are not legal, and moves after
// which the opponent wins more than a pawn by a capture (beyond what the move took).
struct BookWalk {
    // Runs parallel to fens: visit appends to both together, so one index serves for both.
    std::vector<BookView> views;
    std::vector<std::string> fens;  // the position of each view
    std::vector<std::string> faults;
    // Keys already walked. A position reached by several move orders is recorded once, and its
    // subtree is not walked again.
    std::set<u64> seen;

    // Walks depth first from the engine's current position and leaves that position as it found
    // it, because each play_move is paired with a take_back.
    void visit() {
        BookView view = build_book_view();
        u64 key = book_key(view);
        int index = book_find(key);
        // Index 0 is the header record and doubles as "not found". The test order matters: a key
        // enters seen only if it is stored.
        if (!index || !seen.insert(key).second) return;
        views.push_back(view);
        const std::string fen = fen_of_position();
        fens.push_back(fen);
        const BookRecord& record = book_table[index];
        for (int i = 0; i < moves_in(record); ++i) {
            Move move = legal_move(record.moves[i]);
            if (!move) {
                faults.push_back(std::string("illegal move ") + book_move_text(record.moves[i]) +
                                 " in " + fen);
                // Nothing has been played yet, so skipping the take_back below keeps the two
                // balanced.
                continue;
            }
            // What the book move won is set against what the reply wins. When a pawn takes a pawn
            // and is retaken, the reply gains at most what was taken, so the difference is not
            // above zero and no fault is noted.
            int taken = see_value[move_captured(move)];
            play_move(move);
            // After play_move the root list holds the opponent's replies. The recursion below
            // rewrites that list, so this loop has to finish before visit is called.
            for (int j = 0; j < root_move_count; ++j) {
                Move reply = root_moves[j].move;
                if (move_captured(reply) && see(reply) - taken > 100)
                    faults.push_back(std::string("material lost to a capture after move ") +
                                     book_move_text(record.moves[i]) + " in " + fen);
            }
            // Positions with fewer men than the book's limit are not entered, though the move
            // leading there has still been checked.
            if (men_count >= opening_book.min_men) visit();
            take_back();
        }
    }
};

const BookWalk& book_walk() {
    // Built on the first call and then kept. That first call also moves the engine's global
    // position, so callers set up their own position after it.
    static BookWalk walk = [] {
        BookWalk w;
        set_up(START_FEN);
        w.visit();
        return w;
    }();
    return walk;
}

// Probes the view n times and counts each answer (0 for a declined probe).
std::map<BookMove, int> draw_counts(const BookView& view, int n) {
    std::map<BookMove, int> counts;
    // The fixed seed makes the counts the same in each run, so the tolerances in the tests cannot
    // fail by chance from one run to the next.
    book_seed(12345);
    for (int i = 0; i < n; ++i) ++counts[book_probe(view)];
    return counts;
}

}  // namespace

TEST(BookTable, HeaderAndShape) {
    // Record 0 is a header in the shape of a record: its key holds the number of records and its
    // first move slot the smallest number of men.
    const BookRecord& header = book_table[0];
    EXPECT_EQ(header.key, 923u);
    EXPECT_EQ(opening_book.count, 923);
    EXPECT_EQ(opening_book.min_men, 25);
    EXPECT_EQ(header.moves[0], 25);
    for (int i = 0; i < BOOK_MAX_MOVES; ++i) {
        EXPECT_EQ(header.weights[i], 0);
        if (i) {
            EXPECT_EQ(header.moves[i], 0);
        }
    }

    std::map<int, int> by_moves, by_sum;
    for (int r = 1; r <= 923; ++r) {
        const BookRecord& record = book_table[r];
        // Keys must rise strictly for a binary search to work, which also rules out duplicates.
        // Record 1 is skipped because its predecessor is the header, whose key is a count.
        if (r > 1) {
            EXPECT_LT(book_table[r - 1].key, record.key) << "record " << r;
        }
        int n = moves_in(record);
        ++by_moves[n];
        ++by_sum[weight_sum(record)];
        for (int i = 0; i < BOOK_MAX_MOVES; ++i) {
            if (i < n) {
                EXPECT_GT(record.weights[i], 0) << "record " << r;
                EXPECT_EQ(book_move_promotion(record.moves[i]), 0) << "promotion in record " << r;
            } else {
                EXPECT_EQ(record.weights[i], 0) << "record " << r;
                EXPECT_EQ(record.moves[i], 0) << "record " << r;
            }
        }
    }
    // Both histograms cover the whole table: 404 + 251 + 167 + 71 + 20 + 10 = 923, and 125 + 798 =
    // 923.
    EXPECT_EQ(by_moves,
              (std::map<int, int>{{1, 404}, {2, 251}, {3, 167}, {4, 71}, {5, 20}, {6, 10}}));
    EXPECT_EQ(by_sum, (std::map<int, int>{{90, 125}, {100, 798}}));
}

TEST(BookTable, TelltaleRecords) {
    struct Case {
        const char* fen;
        std::vector<std::pair<const char*, int>> choices;
    } cases[] = {
        {START_FEN,
         {{"e2e4", 35}, {"d2d4", 30}, {"g1f3", 15}, {"c2c4", 10}, {"b2b4", 6}, {"f2f4", 4}}},
        {AFTER_E4,
         {{"e7e5", 26}, {"c7c5", 25}, {"e7e6", 14}, {"c7c6", 13}, {"g8f6", 12}, {"d7d6", 10}}},
        {AFTER_D4, {{"d7d5", 40}, {"g8f6", 38}, {"f7f5", 22}}},
    };
    for (const Case& c : cases) {
        int index = book_find(book_key(view_of(c.fen)));
        // Stops here on a miss, since index 0 would compare the header's fields with the expected
        // moves.
        ASSERT_GT(index, 0) << c.fen;
        const BookRecord& record = book_table[index];
        ASSERT_EQ(moves_in(record), int(c.choices.size())) << c.fen;
        for (size_t i = 0; i < c.choices.size(); ++i) {
            EXPECT_EQ(record.moves[i], book_move_from_text(c.choices[i].first))
                << c.fen << " " << i;
            EXPECT_EQ(record.weights[i], c.choices[i].second) << c.fen << " " << i;
        }
    }
}

TEST(BookTable, EveryRecordIsReachedByLegalMovesThatLoseNoMaterial) {
    const BookWalk& walk = book_walk();
    // The walk adds a key only once and only if it is stored, so 923 views mean that no record is
    // left unreached.
    EXPECT_EQ(walk.views.size(), 923u);
    // The message is evaluated only when the check fails, so faults[0] is read only when there is
    // a fault.
    EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults, first: " << walk.faults[0];
}

TEST(BookMoveCoding, TextBothWaysAndEveryLegalMoveReadsBack) {
    // Squares count from a1 = 0 along the ranks, file + 8 * rank: e2 is 4 + 8 = 12 and e4 is 4 +
    // 24 = 28.
    const std::pair<const char*, BookMove> texts[] = {
        {"e2e4", make_book_move(12, 28)},
        {"a7a8Q", make_book_move(48, 56, BOOK_QUEEN)},
        {"h2h1N", make_book_move(15, 7, BOOK_KNIGHT)},
        {"b7c8B", make_book_move(49, 58, BOOK_BISHOP)},
        {"g2g1R", make_book_move(14, 6, BOOK_ROOK)},
    };
    for (auto [text, move] : texts) {
        EXPECT_STREQ(book_move_text(move), text);
        EXPECT_EQ(book_move_from_text(text), move) << text;
    }
    for (const char* bad : {"", "e2", "e2e", "i2e4", "e2e9"})
        EXPECT_EQ(book_move_from_text(bad), 0) << '"' << bad << '"';

    // The engine turns a book move into text and reads it back against the legal list:
    // every kind of move, promotions and castling among them, must come back as itself.
    const char* fens[] = {START_FEN, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                          "1n5k/P7/8/8/8/8/8/K7 w - - 0 1", "K7/8/8/8/8/8/p7/7k b - - 0 1"};
    int promotions = 0;
    for (const char* fen : fens) {
        set_up(fen);
        for (int i = 0; i < root_move_count; ++i) {
            const Move move = root_moves[i].move;
            const char* text = book_move_text(to_book_move(move));
            promotions += move_promotion(move) != 0;
            EXPECT_EQ(parse_move(text, root_moves, root_move_count, ENGLISH_LETTERS), int(move))
                << fen << " " << text;
        }
    }
    // The white pawn on a7 can advance or take on b8, four promotions each way, and the black pawn
    // on a2 can only advance: 8 + 4 = 12. The count proves that promotions were really tried.
    EXPECT_EQ(promotions, 12);
}

TEST(BookView, CodesSideAndEnPassant) {
    BookView view = view_of(START_FEN);
    // Man codes from a1 to h1. A rook that may still castle is 7 and any other rook 4; Black's
    // codes are White's plus 8, so a black castling rook is 15.
    const u8 first_rank[8] = {7, 2, 3, 5, 6, 3, 2, 7};
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(view.bytes[file], first_rank[file]);
        EXPECT_EQ(view.bytes[8 + file], 1);
        EXPECT_EQ(view.bytes[48 + file], 9);
        EXPECT_EQ(view.bytes[56 + file], first_rank[file] + 8);
    }
    EXPECT_EQ(view.bytes[BOOK_SIDE_BYTE], 0);
    EXPECT_EQ(view.bytes[BOOK_EP_BYTE], 0);

    // Only the rooks whose own right is kept count as castling rooks.
    view = view_of("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1");
    EXPECT_EQ(view.bytes[0], 4);
    EXPECT_EQ(view.bytes[7], 7);
    EXPECT_EQ(view.bytes[56], 15);
    EXPECT_EQ(view.bytes[63], 12);
    EXPECT_EQ(view.bytes[BOOK_SIDE_BYTE], 8);

    view = view_of("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    EXPECT_EQ(view.bytes[BOOK_EP_BYTE], 45);
}

TEST(BookKey, XorOfTheManKeysSideAndEnPassant) {
    BookView view{};
    view.bytes[4] = 6;    // white king e1
    view.bytes[60] = 14;  // black king e8
    // A man's key lies at code * 64 + square: 6 * 64 + 4 = 388 for the white king, 14 * 64 + 60 =
    // 956 for the black one. Codes 0 and 8 stand for no man here, which leaves index 512 for the
    // side and the first 64 for en passant.
    const u64 men = zobrist[6 * 64 + 4] ^ zobrist[14 * 64 + 60];
    EXPECT_EQ(book_key(view), men);
    view.bytes[BOOK_SIDE_BYTE] = 8;
    EXPECT_EQ(book_key(view), men ^ zobrist[512]);
    // Any nonzero side byte means Black. build_book_view writes 8 and mirror_view writes 1, and
    // both must give the same key or mirrored lookups would miss.
    view.bytes[BOOK_SIDE_BYTE] = 1;
    EXPECT_EQ(book_key(view), men ^ zobrist[512]);
    view.bytes[BOOK_EP_BYTE] = 20;
    EXPECT_EQ(book_key(view), men ^ zobrist[512] ^ zobrist[20]);
    view.bytes[BOOK_EP_BYTE] = 50;  // outside the en-passant ranks: ignored
    EXPECT_EQ(book_key(view), men ^ zobrist[512]);
}

TEST(BookFind, AgreesWithPlainBinarySearch) {
    const int n = opening_book.count;
    std::vector<u64> keys;
    for (int i = 1; i <= n; ++i) keys.push_back(book_table[i].key);
    auto plain = [&](u64 k) {
        auto it = std::lower_bound(keys.begin(), keys.end(), k);
        // The vector starts at 0 but the records at 1, hence the added one; 0 stays free for a
        // miss.
        return it != keys.end() && *it == k ? int(it - keys.begin()) + 1 : 0;
    };
    std::vector<u64> probes = {0, 1, ~0ull, ~0ull - 1, keys.front() - 1, keys.back() + 1};
    for (u64 k : keys) {
        probes.push_back(k);
        // Neighbours of stored keys catch a search that stops one record off or accepts a near
        // match.
        probes.push_back(k - 1);
        probes.push_back(k + 1);
    }
    u64 state = 0x2545f4914f6cdd1dull;
    for (int i = 0; i < 20000; ++i) {
        // A xorshift step. Its state must not start at zero, because zero would stay zero.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        probes.push_back(state);
    }
    for (u64 k : probes) ASSERT_EQ(book_find(k), plain(k)) << std::hex << k;
    for (int i = 1; i <= n; ++i) ASSERT_EQ(book_find(keys[i - 1]), i);
}

TEST(BookProbe, MenLimitAndBadSquareBytes) {
    // The limit is inclusive: the 32 men of the initial position answer with a limit of 32.
    BookView view = view_of(START_FEN);
    // The limit is global, so it is put back before the next test probes the book.
    const int saved = opening_book.min_men;
    opening_book.min_men = 33;
    EXPECT_EQ(book_probe(view), 0);
    opening_book.min_men = 32;
    book_seed(1);
    // The weights of this position add up to 100, so no draw can decline and any seed would do.
    EXPECT_NE(book_probe(view), 0);
    opening_book.min_men = saved;

    // 16 is one above the highest man code, 15. As a key index it would give 16 * 64 + 27 = 1051,
    // past the block of code 15, which ends at 1023.
    view.bytes[27] = 16;
    EXPECT_EQ(book_probe(view), 0);
}

TEST(BookProbe, DrawsMovesByTheirWeights) {
    // The initial position (weights add up to 100) and a record that declines one probe
    // in ten.
    const BookWalk& walk = book_walk();
    auto declining = std::find_if(walk.views.begin(), walk.views.end(), [](const BookView& v) {
        return weight_sum(book_table[book_find(book_key(v))]) == 90;
    });
    ASSERT_NE(declining, walk.views.end());
    const int n = 20000;
    for (const BookView& view : {view_of(START_FEN), *declining}) {
        const BookRecord& record = book_table[book_find(book_key(view))];
        std::map<BookMove, int> counts = draw_counts(view, n);
        EXPECT_EQ(opening_book.mirrored, 0);
        EXPECT_EQ(opening_book.move_count, moves_in(record));
        int expected_total = 0;
        for (int i = 0; i < moves_in(record); ++i) {
            // With 20000 draws, e2e4 at weight 35 should come 7000 times, give or take 303. That
            // is more than four standard deviations for any weight.
            EXPECT_NEAR(counts[record.moves[i]], n * record.weights[i] / 100, n / 66);
            expected_total += counts[record.moves[i]];
        }
        EXPECT_NEAR(counts[0], n * (100 - weight_sum(record)) / 100, n / 66);
        EXPECT_EQ(expected_total + counts[0], n);  // nothing outside the record
    }
}

TEST(BookProbe, MirroredLookupReturnsMirroredSquares) {
    // The initial position with Black to move is not stored; its mirror is.
    BookView view = view_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    // Without this miss the probe would answer directly and the mirror would not be tested.
    ASSERT_EQ(book_find(book_key(view)), 0);
    const int n = 20000;
    std::map<BookMove, int> counts = draw_counts(view, n);
    EXPECT_EQ(opening_book.mirrored, 1);
    // The initial position's choices with the ranks flipped, so e2e4 becomes e7e5; the weights
    // stay the same.
    const std::pair<const char*, int> expected[] = {{"e7e5", 35}, {"d7d5", 30}, {"g8f6", 15},
                                                    {"c7c5", 10}, {"b7b5", 6},  {"f7f5", 4}};
    for (auto [move, weight] : expected)
        EXPECT_NEAR(counts[book_move_from_text(move)], n * weight / 100, n / 66) << move;
    // Six entries mean no foreign move and no declined probe, which would have added an entry for
    // 0.
    EXPECT_EQ(counts.size(), 6u);

    BookView mirrored = mirror_view(view_of(AFTER_E4));
    EXPECT_EQ(mirrored.bytes[BOOK_SIDE_BYTE], 0);
    EXPECT_EQ(mirrored.bytes[mirror_square(28)], 9);  // the e4 pawn, now black on e5
    view = view_of(START_FEN);
    view.bytes[BOOK_EP_BYTE] = 20;
    EXPECT_EQ(mirror_view(view).bytes[BOOK_EP_BYTE], 44);
    EXPECT_EQ(mirror_view(view).bytes[BOOK_SIDE_BYTE], 1);
}

// The book's own mirror of a view finds the mirrored position in every stored position, and where
// only the mirror is stored the probe answers with one of its moves turned back, legal in the
// position.
TEST(BookProbe, EveryRecordAnswersItsColourMirror) {
    const BookWalk& walk = book_walk();
    int mirrored_answers = 0;
#ifdef QUIRN_SANITIZE
    const std::size_t step = 9;  // every ninth position under the sanitizer
#else
    const std::size_t step = 1;
#endif
    for (std::size_t i = 0; i < walk.fens.size(); i += step) {
        const char* fen = walk.fens[i].c_str();
        // Set up from the FEN, not taken from walk.views, because mirror_position works on the
        // engine's own position.
        set_up(fen);
        const BookView view = build_book_view();
        const BookRecord& record = book_table[book_find(book_key(view))];
        mirror_position();
        const BookView mirrored = build_book_view();
        // Two routes to one key: mirroring the position and then viewing it, or viewing it and
        // then mirroring the view.
        ASSERT_EQ(book_key(mirrored), book_key(mirror_view(view))) << fen;
        if (book_find(book_key(mirrored)) != 0) continue;  // stored in its own right
        // Seeding by index gives each position the same draw whatever the step is.
        book_seed(unsigned(i));
        const BookMove answer = book_probe(mirrored);
        if (answer == 0) continue;  // a declined probe
        ++mirrored_answers;
        EXPECT_EQ(opening_book.mirrored, 1) << fen;
        EXPECT_NE(legal_move(answer), 0u) << fen << " " << book_move_text(answer);
        bool in_record = false;
        // Turns each move of the original record and looks for the answer among them; the
        // promotion is unchanged by the flip.
        for (int k = 0; k < moves_in(record); ++k)
            in_record |= make_book_move(mirror_square(book_move_from(record.moves[k])),
                                        mirror_square(book_move_to(record.moves[k])),
                                        book_move_promotion(record.moves[k])) == answer;
        EXPECT_TRUE(in_record) << fen << " " << book_move_text(answer);
    }
    // Guards against a loop that skips nearly everything: at step 1 more than 923 / 2 = 461
    // positions must have answered through their mirror.
    EXPECT_GT(mirrored_answers, int(walk.fens.size() / step / 2));
}

TEST(BookProbe, SeedMakesDrawsReproducible) {
    std::vector<int> first, again, other;
    book_seed(77);
    for (int i = 0; i < 200; ++i) first.push_back(book_random());
    book_seed(77);
    for (int i = 0; i < 200; ++i) again.push_back(book_random());
    book_seed(78);
    for (int i = 0; i < 200; ++i) other.push_back(book_random());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_GE(*std::min_element(first.begin(), first.end()), 0);
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 32767);
    // The generator's own sequence, the same on every platform.
    book_seed(1);
    // Pins the exact sequence, so a change of generator shows up even if the draws still follow
    // the weights.
    EXPECT_EQ(book_random(), 16838);
    EXPECT_EQ(book_random(), 5758);
}

TEST(BookProbe, ForcedMoveHookOverridesTheTable) {
    BookView empty{};
    // The empty view has no men and would otherwise be declined, so the forced move comes before
    // the men limit and the lookup.
    book_forced_move = book_move_from_text("a2a5");
    EXPECT_EQ(book_probe(empty), book_move_from_text("a2a5"));
    EXPECT_EQ(book_probe(view_of(START_FEN)), book_move_from_text("a2a5"));
    // The hook is global; left set, it would answer every later probe.
    book_forced_move = 0;
    EXPECT_EQ(book_probe(empty), 0);
}

namespace {

// Runs the generator on a repertoire (the file at a path, or a text) into table.cpp.
RunResult run_make_book(const std::string& repertoire) {
    return run_binary(
        {.args = "'" + repertoire + "' table.cpp", .program = built_program("make_book")});
}
RunResult run_make_book_on_text(const std::string& text) {
    return run_binary({.args = "repertoire.txt table.cpp",
                       .files = {{"repertoire.txt", text}},
                       .program = built_program("make_book")});
}

}  // namespace

TEST(BookData, GeneratorRebuildsTheCommittedTable) {
    RunResult run = run_make_book(QUIRN_SOURCE_DIR "/tools/make_book/repertoire.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole tables. A change to
    // the repertoire needs the table generated anew.
    EXPECT_TRUE(run.file("table.cpp") ==
                read_file(QUIRN_SOURCE_DIR "/src/shell/records/book_data.cpp"))
        << "the committed table differs from the one the repertoire gives";
}

TEST(BookData, GeneratorRejectsFaultyRepertoires) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1. e4:100 e4:50\n", "no legal move e4"},
        {"1. e4:60\n1. e4:50\n", "differs from an earlier line"},
        {"1. e4:100 e5\n", "no weight for e7e5"},
        {"1. e4:60\n1. d4:50\n", "weights add up to 110"},
        {"2. e4:100\n", "move number 2. out of place"},
        {"1. e4:0\n", "weight out of 1..100"},
        {"1. e4:100 d5:100 2. exd5:100 Qxd5:100 3. Nc3:100 Qxg2:100 4. Bxg2:100 Bh3:100 "
         "5. Bxh3:100 e5:100 6. Qg4:100 Nf6:100 7. Qxg7:100 Bxg7:100 8. Bd7+:100 Nbxd7:100 "
         "9. Nf3:100\n",
         "move Nf3 with fewer men"},
    };
    // In the last case eight captures leave 32 - 8 = 24 men before Nf3, one below the limit of 25.
    // In the fourth, 60 + 50 gives the 110 of the message.
    for (const Case& c : cases) {
        RunResult run = run_make_book_on_text(c.text);
        EXPECT_NE(run.status, 0) << c.text;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.text << run.err;
    }

    // A sound little repertoire of seven positions with a move, two of them the same.
    RunResult run = run_make_book_on_text(
        "# comment\n1. d4:50 Nf6:100 2. Nf3:100 d5:100\n1. Nf3:50 Nf6:100 2. d4:100 d5  # "
        "transposes\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The seven positions give six records because the two move orders meet after 2. Nf3 and 2.
    // d4; with the header that makes book_table[7]. The last d5 needs no weight, as the first line
    // gave one for the same position.
    EXPECT_NE(
        run.file("table.cpp").find("const BookRecord book_table[7] = {\n    {6ULL, {}, {25}},"),
        std::string::npos)
        << run.file("table.cpp");
}
