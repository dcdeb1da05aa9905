/*
 * Checks that move text and move words convert both ways: typed text is read against the legal
 * moves of a position, and moves are written as algebraic, coordinate and fixed-width text. The
 * fixture's tests first load a position, which fills the global root_moves and root_move_count
 * that parsing and list lookups then use. Language and xboard_mode are global too and change which
 * piece letters are read, so the fixture resets them around each of its tests. The writer tests at
 * the end build move words directly, need no position, and handle the language themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/legal.h"
#include "board/position.h"
#include "shell/console/messages.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"
#include "shell/settings/settings.h"
#include "support/support.h"

namespace {

// Gives each test the same start: language 1, protocol mode off. TearDown restores these even when
// a test stops at a failed ASSERT, so a test may switch language or mode without undoing it.
class Notation : public ::testing::Test {
   protected:
    void SetUp() override {
        init_engine_tables();
        set_language(1);
        xboard_mode = 0;
    }
    void TearDown() override {
        set_language(1);
        xboard_mode = 0;
        set_position(START_FEN);
    }

    // Replaces the global position and its root list, so parses and list_move calls after it refer
    // to the new position. EXPECT_PARSES calls it by its bare name, which ties that macro to tests
    // of this fixture.
    static void load(const char* fen) { set_up(fen); }

    // The root move with these coordinates, which must be in the list.
    static Move list_move(const char* coord) {
        // A zero move word stands for "not found". ASSERT cannot be used in a function that
        // returns a value, so a miss is reported here and the zero still goes on to the caller.
        Move m = root_move(coord);
        EXPECT_NE(m, 0u) << coord << " is not in the list";
        return m;
    }

    // The true argument asks for disambiguation: with false, b1d2 comes out as "Nd2" even when
    // another knight reaches d2.
    static std::string san(const char* coord) { return move_to_san(list_move(coord), true); }
};

// One typed text and its expected reading. Keeping the result as text lets one table hold both
// moves and error codes: -1 is text that is no move, -2 a readable move that no list entry fits,
// -3 one that several entries fit.
struct ParseCase {
    const char* text;
    const char* result;  // coordinates, or "-1", "-2", "-3"
};

// The text of a parse result against the game position: the move in coordinates, or
// the negative number.
std::string parsed(const char* text) {
    // A result of zero or more is the move word itself, so the sign must be tested before the cast
    // to Move. The std::string return makes the later comparison one of characters, not of
    // pointers.
    int r = parse_move(text, root_moves, root_move_count);
    return r < 0 ? std::to_string(r) : std::string(move_to_coord(Move(r)));
}

// A mismatch is reported at the line of this shared loop, so the message has to carry the text and
// the FEN to show which case failed. EXPECT lets the remaining cases run.
void expect_parses(const ParseCase* begin, const ParseCase* end, const char* fen) {
    for (const ParseCase* c = begin; c != end; ++c)
        EXPECT_EQ(parsed(c->text), c->result) << "\"" << c->text << "\" in " << fen;
}

// The preprocessor splits the braced table at its commas, hence the variadic parameter that joins
// it again. The local array gets its size from the table, and the do/while makes the expansion a
// single statement.
#define EXPECT_PARSES(fen, ...)                                 \
    do {                                                        \
        load(fen);                                              \
        const ParseCase cases[] = __VA_ARGS__;                  \
        expect_parses(std::begin(cases), std::end(cases), fen); \
    } while (0)

}  // namespace

// Pins how loose the reader is: hyphens and a needless "x" are skipped, case is free, and reading
// stops at the blank after "e4". An origin hint must still be true: "Ngf3" finds g1f3, but "Nhf3"
// gives -2 because the h-file has no knight.
TEST_F(Notation, ParseInTheInitialPosition) {
    EXPECT_PARSES(
        START_FEN,
        {
            {"e4", "e2e4"},
            {"e2e4", "e2e4"},
            {"e2-e4", "e2e4"},
            {"e2xe4", "e2e4"},
            {"E2E4", "e2e4"},
            {"  e4  and more", "e2e4"},
            {"Pe4", "e2e4"},
            {"Pe2e4", "e2e4"},
            {"Nf3", "g1f3"},
            {"nf3", "g1f3"},
            {"Nf3!?", "g1f3"},
            {"N1f3", "g1f3"},
            {"Ng1f3", "g1f3"},
            {"g1f3", "g1f3"},
            {"Ngf3", "g1f3"},
            {"a3", "a2a3"},
            {"e5", "-2"},
            {"Nf4", "-2"},
            {"Ke2", "-2"},
            {"Nhf3", "-2"},
            {"", "-1"},
            {"   ", "-1"},
            {"xyz", "-1"},
            {"hello", "-1"},
            {"1e4", "-1"},
            {"e2e4e5e", "-1"},
            {"e2e4e5e6", "-1"},
            {"4", "-1"},
            {"ee4", "-1"},
            {"Z9", "-1"},
            // Castling is not legal here: the castling test gives way and nothing is left.
            {"O-O", "-1"},
            {"0-0-0", "-1"},
            {"O-O-O-O-O-O-O", "-1"},
        });
}

// Letters O or o and zeros all work, with or without hyphens, but a mixture such as "0-O" is
// refused.
TEST_F(Notation, ParseCastling) {
    EXPECT_PARSES("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {
                                                              {"O-O", "e1g1"},
                                                              {"0-0", "e1g1"},
                                                              {"o-o+", "e1g1"},
                                                              {"OO", "e1g1"},
                                                              {"O-O-O", "e1c1"},
                                                              {"000", "e1c1"},
                                                              {"o-o-o", "e1c1"},
                                                              {"e1g1", "e1g1"},
                                                              {"0-O", "-1"},
                                                              {"O-O-O-O", "-1"},
                                                          });
    // The text names only the wing; the legal list supplies the colour, so the same "O-O" is now
    // e8g8.
    EXPECT_PARSES("r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", {{"O-O", "e8g8"}, {"O-O-O", "e8c8"}});
}

// The e7 pawn can advance to e8 or take on d8, with four promotion pieces each time. Leaving the
// piece out therefore fits four moves and gives -3, while K or P names a piece no promotion has
// and gives -2.
TEST_F(Notation, ParsePromotions) {
    EXPECT_PARSES("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", {
                                                          {"e8", "-3"},
                                                          {"e8q", "e7e8q"},
                                                          {"e8=Q", "e7e8q"},
                                                          {"e7e8q", "e7e8q"},
                                                          {"e7e8Q", "e7e8q"},
                                                          {"e8N", "e7e8n"},
                                                          {"e8=R+", "e7e8r"},
                                                          {"Pe7e8B", "e7e8b"},
                                                          {"exd8=Q", "e7d8q"},
                                                          {"ed8n", "e7d8n"},
                                                          {"d8Q", "e7d8q"},
                                                          {"exd8", "-3"},
                                                          {"e7e8", "-3"},
                                                          {"e8K", "-2"},
                                                          {"e8P", "-2"},
                                                          {"Pe7e8K", "-2"},
                                                      });
}

// The knights on b1 and f3 both reach d2, so "Nd2" alone is ambiguous. A file, a rank or the full
// square settles it; "Ngd2" fits neither knight.
TEST_F(Notation, ParseTwoKnightsToOneSquare) {
    EXPECT_PARSES("4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", {
                                                           {"Nd2", "-3"},
                                                           {"nd2", "-3"},
                                                           {"Nbd2", "b1d2"},
                                                           {"Nfd2", "f3d2"},
                                                           {"N1d2", "b1d2"},
                                                           {"N3d2", "f3d2"},
                                                           {"Nb1d2", "b1d2"},
                                                           {"Ngd2", "-2"},
                                                       });
}

// Case decides only where both readings fit: "bc4" is the pawn and "Bc4" the bishop, yet "BC4",
// all in capitals, is read as files and gives the pawn. Forms such as "BxN" name no square and are
// matched by the moving and the captured piece.
TEST_F(Notation, ParsePawnOrBishopOnTheBFile) {
    // The b-pawn can take on c4, and so can the bishop.
    EXPECT_PARSES("4k3/8/8/8/2n5/1P6/4B3/4K3 w - - 0 1",
                  {
                      {"bc4", "b3c4"},
                      {"bxc4", "b3c4"},
                      {"BC4", "b3c4"},
                      {"Bc4", "e2c4"},
                      {"Bxc4", "e2c4"},
                      {"BxN", "e2c4"},
                      {"PxN", "b3c4"},
                      {"PxP", "-2"},
                      {"BexN", "e2c4"},
                      {"NxB", "-2"},
                      {"QxN", "-2"},
                      // b2 reads as a square before B as a bishop: a knight promotion on b2.
                      {"B2xN", "-2"},
                  });
    // Without the pawn capture a lower-case b is the bishop.
    EXPECT_PARSES("4k3/8/8/8/2n5/8/4B3/4K3 w - - 0 1", {{"bc4", "e2c4"}, {"bxc4", "e2c4"}});
}

// The square d6 is empty, yet "PxP" must match: the pawn taken en passant counts as the captured
// piece.
TEST_F(Notation, ParseEnPassant) {
    EXPECT_PARSES(
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        {{"exd6", "e5d6"}, {"ed6", "e5d6"}, {"PxP", "e5d6"}, {"e5d6", "e5d6"}, {"d6", "e5d6"}});
}

// Piece letters follow the language, so a letter can change its meaning: in language 3 the B of
// "Be4" is the pawn.
TEST_F(Notation, ParseInOtherLanguages) {
    set_language(3);
    // "N" is no German letter and no file: Nf3 reads as f3.
    EXPECT_PARSES(START_FEN, {{"Sf3", "g1f3"},
                              {"sf3", "g1f3"},
                              {"Nf3", "f2f3"},
                              {"Sg1f3", "g1f3"},
                              {"Be4", "e2e4"},
                              {"e4", "e2e4"}});
    // The q of "e7e8q" is no piece letter in this language, so all four promotions still fit and
    // the result is -3.
    EXPECT_PARSES("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1",
                  {{"e8=D", "e7e8q"}, {"e8S", "e7e8n"}, {"e8L", "e7e8b"}, {"e7e8q", "-3"}});
    set_language(2);
    // C is the knight in language 2, but a plain "c3" remains the pawn move.
    EXPECT_PARSES(START_FEN, {{"Cf3", "g1f3"}, {"Cc3", "b1c3"}, {"c3", "c2c3"}});
    EXPECT_PARSES("4k3/8/8/8/2n5/1P6/4B3/4K3 w - - 0 1", {{"Ac4", "e2c4"}, {"bxc4", "b3c4"}});
}

// With xboard_mode set, "e7e8q" reads as the queen promotion even in language 3, where console
// input gives -3 for it.
TEST_F(Notation, ProtocolMovesUseEnglishLettersInAnyLanguage) {
    set_language(3);
    xboard_mode = 1;
    EXPECT_PARSES("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1",
                  {{"e7e8q", "e7e8q"}, {"e7e8n", "e7e8n"}, {"e7d8r", "e7d8r"}, {"e7e8b", "e7e8b"}});
    // The explicit form reads with any letter string.
    EXPECT_EQ(move_to_coord(Move(parse_move("e8=D", root_moves, root_move_count, " BKS LTD"))),
              std::string("e7e8q"));
}

// A count of zero separates the two failures: "e4" reads as a move but finds no entry, whereas
// "O-O" needs a castling move in the list and otherwise contains no square to read.
TEST_F(Notation, ParseWithAnEmptyList) {
    EXPECT_EQ(parse_move("e4", root_moves, 0), PARSE_NO_MATCH);
    EXPECT_EQ(parse_move("O-O", root_moves, 0), PARSE_NOT_A_MOVE);
    EXPECT_EQ(parse_move("xyz", root_moves, 0), PARSE_NOT_A_MOVE);
}

TEST_F(Notation, ParseKeepsTheRootFlags) {
    load("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
    int r = parse_move("Ra8", root_moves, root_move_count);
    // Must stop the test here: a negative code cast to Move has its high bits set and could pass
    // the flag check below.
    ASSERT_GE(r, 0);
    EXPECT_EQ(Move(r) & (root_mv_check | root_mv_mate), root_mv_check | root_mv_mate);
}

// A file letter is tried first (Nbd2), then the rank when the file is shared (N1d2), then the
// whole square. Ng5 gets no addition because only one knight reaches g5.
TEST_F(Notation, SanDisambiguation) {
    load("4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1");
    EXPECT_EQ(san("b1d2"), "Nbd2");
    EXPECT_EQ(san("f3d2"), "Nfd2");
    EXPECT_EQ(san("f3g5"), "Ng5");
    EXPECT_EQ(std::string(move_to_san(list_move("b1d2"), false)), "Nd2");
    load("4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1");
    EXPECT_EQ(san("b1d2"), "N1d2");
    EXPECT_EQ(san("b3d2"), "N3d2");
    // Three queens reach e1: file and rank each leave two for the queen on h4.
    load("6k1/8/8/8/4Q2Q/8/K7/7Q w - - 0 1");
    // The queen on h1 shares its file and the one on e4 its rank, so the full square is written,
    // with a hyphen before the target.
    EXPECT_EQ(san("h4e1"), "Qh4-e1");
    EXPECT_EQ(san("e4e1"), "Qee1");
    EXPECT_EQ(san("h1e1"), "Q1e1");
    // With a knight to take on e1, the "x" stands where the hyphen was.
    load("6k1/8/8/8/4Q2Q/8/K7/4n2Q w - - 0 1");
    EXPECT_EQ(san("h4e1"), "Qh4xe1");
    EXPECT_EQ(san("e4e1"), "Qexe1");
    EXPECT_EQ(san("h1e1"), "Q1xe1");
}

// Signs depend on the kind of move as well as on the check: pieces get "+" or "#", plain pawn
// moves and promotions none.
TEST_F(Notation, SanSignsAndShapes) {
    load("4k3/8/3P4/7N/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(san("h5f6"), "Nf6+");
    EXPECT_EQ(san("d6d7"), "d7");  // a checking pawn move carries no sign
    EXPECT_EQ(san("a1a8"), "Ra8+");
    EXPECT_EQ(san("h5g7"), "Ng7+");
    EXPECT_EQ(san("e1e2"), "Ke2");
    load("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(san("a1a8"), "Ra8#");
    load("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(san("e1g1"), "O-O");
    EXPECT_EQ(san("e1c1"), "O-O-O");
    EXPECT_EQ(san("a1a8"), "Rxa8+");
    load("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(san("e7e8q"), "e8=Q");  // checks, but a promotion has no sign
    EXPECT_EQ(san("e7d8n"), "exd8=N");
    load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(san("e5d6"), "exd6");
    set_language(3);
    load("4k3/8/8/8/2n5/1P6/4B3/4K3 w - - 0 1");
    // The piece letter changes with the language; the file letter in "bxc4" does not.
    EXPECT_EQ(san("e2c4"), "Lxc4");
    EXPECT_EQ(san("b3c4"), "bxc4");
    load(START_FEN);
    EXPECT_EQ(san("g1f3"), "Sf3");
}

TEST_F(Notation, SanReadsBackAsTheSameMove) {
    const char* positions[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "6k1/8/8/8/4Q2Q/8/K7/4n2Q w - - 0 1",
        "1r1nk3/2P1P3/8/1pP5/8/8/5p1p/4K1N1 w - b6 0 1",
        "4k1n1/5P1P/8/8/1Pp5/8/2p1p3/1R1NK3 b - b3 0 1",
    };
    for (int lang = 1; lang <= 3; ++lang) {
        set_language(lang);
        for (const char* fen : positions) {
            load(fen);
            for (int i = 0; i < root_move_count; ++i) {
                Move m = root_moves[i].move;
                const std::string text = move_to_san(m, true);
                // Compares whole move words, so the parser has to return the very list entry, flag
                // bits included, and not just the same two squares.
                EXPECT_EQ(parse_move(text.c_str(), root_moves, root_move_count), int(m))
                    << text << " language " << lang << " in " << fen;
                // Coordinates survive languages 2 and 3 here because no move in these lists is a
                // promotion. A position that allows one would bring in a letter such as the q of
                // "e7e8q", which language 3 does not read.
                EXPECT_EQ(parse_move(move_to_coord(m), root_moves, root_move_count), int(m))
                    << move_to_coord(m) << " language " << lang;
            }
        }
    }
}

// The short form is padded with blanks to five characters and the long form to six, so columns
// line up; promotions drop the "=" to fit, as in "dxe1N".
TEST(NotationWriters, FixedWidthForms) {
    set_language(1);
    struct Case {
        Move move;
        const char* coord;
        const char* short_form;
        const char* long_form;
    };
    // Squares count from a1 = 0 along the ranks, so 12 is 8 + 4, e2, and 28 is 3 * 8 + 4, e4. The
    // arguments are origin, target, captured piece (0 for none), moving piece, then the kind and
    // promotion piece where needed.
    const Case cases[] = {
        {0, "a1a1", "Null ", "Null  "},
        {make_move_word(12, 28, 0, W_PAWN, KIND_DOUBLE_PUSH), "e2e4", "e4   ", "e2-e4 "},
        {make_move_word(27, 36, B_PAWN, W_PAWN), "d4e5", "dxe5 ", "d4xe5 "},
        {make_move_word(6, 21, 0, W_KNIGHT), "g1f3", "Nf3  ", "Ng1-f3"},
        {make_move_word(1, 18, B_BISHOP, W_KNIGHT), "b1c3", "Nxc3 ", "Nb1xc3"},
        {W_CASTLE_KING, "e1g1", "O-O  ", "O-O   "},
        {B_CASTLE_QUEEN, "e8c8", "O-O-O", "O-O-O "},
        {make_move_word(52, 60, 0, W_PAWN, KIND_PROMOTION, QUEEN), "e7e8q", "e8Q  ", "e7-e8Q"},
        {make_move_word(11, 4, W_ROOK, B_PAWN, KIND_PROMOTION, KNIGHT), "d2e1n", "dxe1N", "d2xe1N"},
        {make_move_word(51, 58, B_ROOK, W_PAWN, KIND_PROMOTION, ROOK), "d7c8r", "dxc8R", "d7xc8R"},
        {make_move_word(52, 60, 0, W_PAWN, KIND_PROMOTION, BISHOP), "e7e8b", "e8B  ", "e7-e8B"},
        {make_move_word(36, 43, B_PAWN, W_PAWN, KIND_EN_PASSANT), "e5d6", "exd6 ", "e5xd6 "},
        {make_move_word(60, 52, 0, B_KING), "e8e7", "Ke7  ", "Ke8-e7"},
    };
    for (const Case& c : cases) {
        // The null move has no coordinate check; its "a1a1" serves only as the label in failure
        // messages.
        if (c.move != 0) {
            EXPECT_STREQ(move_to_coord(c.move), c.coord);
        }
        EXPECT_STREQ(move_short(c.move), c.short_form) << c.coord;
        EXPECT_STREQ(move_long(c.move), c.long_form) << c.coord;
    }
    // The coordinate form does not depend on the language; the others do.
    set_language(3);
    EXPECT_STREQ(move_to_coord(make_move_word(52, 60, 0, W_PAWN, KIND_PROMOTION, QUEEN)), "e7e8q");
    EXPECT_STREQ(move_short(make_move_word(52, 60, 0, W_PAWN, KIND_PROMOTION, QUEEN)), "e8D  ");
    EXPECT_STREQ(move_long(make_move_word(6, 21, 0, W_KNIGHT)), "Sg1-f3");
    // A plain TEST has no TearDown, so without this the tests that run later would start in
    // language 3.
    set_language(1);
}

TEST(NotationWriters, SquareTextBothWays) {
    char text[8] = "xxxxxxx";
    // Each call writes two characters and returns the position after them, so calls can be
    // chained. The buffer is filled with x, so the terminator has to be set by hand before the
    // comparison.
    char* end = square_text(0, text);
    end = square_text(63, end);
    end = square_text(12, end);
    *end = '\0';
    EXPECT_STREQ(text, "a1h8e2");
    for (Square s = 0; s < 64; ++s) {
        // Three zeroed bytes leave a terminator after the two characters, which lets name be read
        // as a string.
        char name[3] = {};
        square_text(s, name);
        EXPECT_EQ(square_from_text(name), s) << name;
    }
    // Only a lower-case file letter and a rank digit name a square.
    for (const char* bad : {"", "e", "i1", "a0", "a9", "E2", "`1", "-", "11"})
        EXPECT_EQ(square_from_text(bad), NO_SQUARE) << '"' << bad << '"';
}
