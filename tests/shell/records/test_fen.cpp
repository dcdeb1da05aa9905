#include <random>
#include <string>

#include "board/castling.h"
#include "board/legal.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"
#include "support/support.h"

namespace {

// After a failed set-up the initial position stands, White to move, the engine as Black.
void expect_initial_position() {
    EXPECT_EQ(hash_key, game_history[0].key);
    EXPECT_EQ(board[sq("e1")], W_KING);
    EXPECT_EQ(board[sq("d8")], B_QUEEN);
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(castle_rights[0], 15);
    EXPECT_EQ(root_move_count, 20);
    EXPECT_EQ(history_top, 0);
    EXPECT_EQ(computer_side, BLACK);
    EXPECT_TRUE(position_is_consistent(0));
}

}  // namespace

TEST(FenSetUp, FailureTextsAndCauses) {
    init_engine_tables();
    struct Case {
        const char* fen;
        const char* text;
    } cases[] = {
        {"", "Incomplete FEN"},
        {"rnbqkbnr/pppppppp/8/8", "Incomplete FEN"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "Incomplete FEN"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\nw KQkq -", "Incomplete FEN"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/p w - -", "Bad rank/file"},
        {"rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", "Bad rank/file"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", "Unrecognized piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN9 w - -", "Unrecognized piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -", "Bad active color"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ", "Bad active color"},
        {"8/8/8/8/8/8/8/8 w - -", "Each side must have exactly one king"},
        {"kk6/8/8/8/8/8/8/K7 w - -", "Each side must have exactly one king"},
        {"k7/8/8/8/8/8/PPPPPPPP/KQQ5 w - -", "Maximum 8 pawns plus promoted pieces"},
        {"k7/8/8/8/8/8/PPPPPPPP/KNNN4 w - -", "Maximum 8 pawns plus promoted pieces"},
        {"k7/8/8/8/8/8/PPPPPPP1/KNNN4 w - -", nullptr},  // seven pawns and a promoted knight
        {"k7/8/8/8/8/8/8/KP6 w - -", "No pawns allowed on 1st rank"},
        {"kp6/8/8/8/8/8/8/K7 w - -", "No pawns allowed on 1st rank"},
        {"k6R/8/8/8/8/8/8/K7 w - -", "Color not moving is in check"},
        // the pawn that just moved would have shielded its own bishop's check
        {"8/8/5k2/8/3Pp3/8/8/B2K4 b - d3 0 1", "Invalid enpassant square"},
        {"k6R/8/1K6/8/8/8/8/8 b - -", "Game over"},
        {"k7/8/1Q6/8/8/8/8/K7 b - -", "Game over"},
    };
    for (const Case& c : cases) {
        if (!c.text) {
            EXPECT_EQ(set_position(c.fen), 1) << c.fen;
            continue;
        }
        EXPECT_EQ(set_position(c.fen), 0) << c.fen;
        EXPECT_STREQ(fen_error, c.text) << c.fen;
        expect_initial_position();
    }
}

TEST(FenSetUp, FieldsAndSilentDrops) {
    init_engine_tables();
    struct Case {
        const char* fen;
        int side, rights, ep, fifty, move_number;
    } cases[] = {
        {START_FEN, WHITE, 15, 0, 0, 1},
        // after 1. e4 no black pawn can take on e3: the square is dropped
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, 0, 0, 1},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", WHITE, 15, 45, 0, 3},
        // an en-passant square that is occupied, or with no pawn behind it, is dropped
        {"4k3/8/5n2/4Pp2/8/8/8/4K3 w - f6 0 1", WHITE, 0, 0, 0, 1},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", WHITE, 0, 0, 0, 1},
        // a rook, king and double-pushed pawn on one file hide no check
        {"4k3/8/8/8/4P3/8/8/4K2R b K e3 0 1", BLACK, 1, 0, 0, 1},
        {"4k3/8/8/8/3pP3/8/8/4R1K1 b - e3 0 1", BLACK, 0, 20, 0, 1},
        // castling letters need their king and rook
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", WHITE, 0, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", WHITE, 2 | 4 | 8, 0, 0, 1},
        // letters followed by the end of the text grant every possible right
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kk", WHITE, 15, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kk ", WHITE, 1 | 4, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kk x 5 9", WHITE, 1 | 4, 0, 0, 1},
        // counters: the clock up to 99, the move number read until it passes 1000
        {"4k3/8/8/8/8/8/8/4K3 b - - 37 52", BLACK, 0, 0, 37, 52},
        {"4k3/8/8/8/8/8/8/4K3 w - - 150 7", WHITE, 0, 0, 0, 7},
        {"4k3/8/8/8/8/8/8/4K3 w - - 3 99999", WHITE, 0, 0, 3, 9999},
        {"4k3/8/8/8/8/8/8/4K3 w - - 123456789012345678901234567890 12", WHITE, 0, 0, 0, 12},
        {"4k3/8/8/8/8/8/8/4K3 W - x 12 40", WHITE, 0, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3 B", BLACK, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(set_position(c.fen), 1) << c.fen << ": " << fen_error;
        EXPECT_EQ(side, c.side) << c.fen;
        EXPECT_EQ(castle_rights[0], c.rights) << c.fen;
        EXPECT_EQ(ep_square[0], c.ep) << c.fen;
        EXPECT_EQ(fifty[0], c.fifty) << c.fen;
        EXPECT_EQ(move_number, c.move_number) << c.fen;
        EXPECT_EQ(computer_side, c.side ^ 8) << c.fen;
        EXPECT_EQ(hash_key, compute_hash_key(0)) << c.fen;
        EXPECT_EQ(game_history[0].key, hash_key);
        EXPECT_EQ(w_pieces() + b_pieces(), piece_count[W_KNIGHT] + piece_count[W_BISHOP] +
                                               piece_count[W_ROOK] + piece_count[W_QUEEN] +
                                               piece_count[B_KNIGHT] + piece_count[B_BISHOP] +
                                               piece_count[B_ROOK] + piece_count[B_QUEEN]);
    }
}

TEST(FenSetUp, MessagesFollowTheLanguage) {
    init_engine_tables();
    set_language(3);
    EXPECT_EQ(set_position("8/8/8/8/8/8/8/8 w - -"), 0);
    EXPECT_EQ(to_utf8(fen_error), "Nur ein König auf jeder Seite");
    set_language(1);
    EXPECT_EQ(set_position("8/8/8/8/8/8/8/8 w - -"), 0);
    EXPECT_STREQ(fen_error, "Each side must have exactly one king");
}

// No text, however long or malformed, may crash the set-up or leave a half-built position.
TEST(FenSetUp, ArbitraryTextNeverLeavesAHalfBuiltPosition) {
    init_engine_tables();
    std::mt19937 rng(99);
    const std::string alphabet = "pnbrqkPNBRQK12345678/ -wbKQkqa1h8e3\t\n\x01\xff";
    const std::string valid =
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
#ifdef QUIRN_SANITIZE
    const int trials = 300;
#else
    const int trials = 3000;
#endif
    for (int t = 0; t < trials; ++t) {
        std::string text;
        if (t % 3 == 0) {
            text = valid;  // small mutations of a valid text reach the later fields
            for (int k = 0; k < 3; ++k)
                text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
        } else {
            int n = rng() % (t % 50 == 1 ? 100000 : 90);
            for (int k = 0; k < n; ++k) text += alphabet[rng() % alphabet.size()];
        }
        int ok = set_position(text.c_str());
        ASSERT_TRUE(position_is_consistent(0)) << text;
        if (!ok) {
            ASSERT_EQ(root_move_count, 20) << text;
        } else {
            ASSERT_FALSE(is_attacked(side == WHITE ? b_king_sq : w_king_sq, side)) << text;
            ASSERT_GT(root_move_count, 0) << text;
        }
    }
}

// The writer gives back every field the set-up keeps, and what it writes sets up the same
// position again all through random games (each game goes on from the set-up).
TEST(FenWriter, WritesWhatTheSetUpKept) {
    init_engine_tables();
    struct Case {
        const char* fen;
        const char* written;
    } cases[] = {
        {START_FEN, START_FEN},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
        // an en-passant square without a capture, rights without their rook, and a clock
        // beyond 99 are not kept, so they are not written either
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 150 60", "r3k2r/8/8/8/8/8/8/R3K1R1 w Qkq - 0 60"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 37 52", "4k3/8/8/8/8/8/8/4K3 b - - 37 52"},
        {"4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(set_position(c.fen), 1) << c.fen;
        EXPECT_STREQ(fen_of_position(), c.written) << c.fen;
    }

#ifdef QUIRN_SANITIZE
    const int games = 4;
#else
    const int games = 12;
#endif
    std::mt19937 rng(5);
    for (int game = 0; game < games; ++game) {
        set_up(START_FEN);
        for (int ply = 0; ply < 160 && root_move_count > 0; ++ply) {
            if (play_move(root_moves[rng() % root_move_count].move) != 0) break;
            const std::string fen = fen_of_position();
            const u64 key = hash_key;
            const int moves = root_move_count, number = move_number, clock = fifty[0];
            ASSERT_EQ(set_position(fen.c_str()), 1) << fen;
            ASSERT_EQ(hash_key, key) << fen;
            ASSERT_EQ(root_move_count, moves) << fen;
            ASSERT_EQ(move_number, number) << fen;
            ASSERT_EQ(fifty[0], clock) << fen;
        }
    }
}

// Castling fields in both variants: standard chess reads the corner rooks' file letters as
// KQkq and keeps the fields after them; Chess960 reads X-FEN and Shredder-FEN, and writes
// X-FEN. A right without its king and rook, or an unknown letter, is refused.
TEST(FenCastling, BothFormsInBothVariants) {
    init_engine_tables();
    struct Case {
        bool chess960;
        const char* fen;
        int rights;              // -1: refused with the castling text
        const char* written;     // the castling field written back
        Square queen_side_rook;  // White's, where the field grants it
    } cases[] = {
        {false, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", 15, "KQkq", 0},
        {false, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w HAha f6 0 3", 15, "KQkq", 0},
        {false, "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", -1, nullptr, 0},
        {false, "r3k2r/8/8/8/8/8/8/R3K2R w KQxq - 0 1", -1, nullptr, 0},
        {true, "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", 15, "KQkq", 1},
        {true, "4k3/8/8/8/8/8/8/RR2K2R w BH - 0 1", 3, "KB", 1},
        {true, "4k3/8/8/8/8/8/8/RR2K2R w KQ - 0 1", 3, "KQ", 0},
        {true, "4k3/8/8/8/8/8/8/R3K2R w KH - 0 1", 1, "K", 0},
        {true, START_FEN, 15, "KQkq", 0},
        {true, "4k3/8/8/8/8/8/8/4K3 w K - 0 1", -1, nullptr, 0},
        {true, "4k3/8/8/8/8/8/8/R3K2R w E - 0 1", -1, nullptr, 0},
        {true, "4k3/8/8/8/8/8/8/RR2K2R w QB - 0 1", -1, nullptr, 0},
        {true, "4k3/8/8/8/8/8/4K3/R6R w K - 0 1", -1, nullptr, 0},
        {true, "r3k2r/8/8/8/8/8/8/R3K2R w K?kq - 0 1", -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        chess960 = c.chess960;
        if (c.rights < 0) {
            EXPECT_EQ(set_position(c.fen), 0) << c.fen;
            EXPECT_STREQ(fen_error, "Invalid castling rights") << c.fen;
            expect_initial_position();
            continue;
        }
        ASSERT_EQ(set_position(c.fen), 1) << c.fen << ": " << fen_error;
        EXPECT_EQ(castle_rights[0], c.rights) << c.fen;
        if (c.rights & W_CASTLE_Q) EXPECT_EQ(castling_squares.rook_from[1], c.queen_side_rook);
        const std::string written = fen_of_position();
        EXPECT_NE(written.find(std::string(" w ") + c.written + " "), std::string::npos)
            << c.fen << " -> " << written;
        // The fields after the castling rights are read too.
        if (std::string(c.fen).find(" f6 ") != std::string::npos)
            EXPECT_NE(written.find(" f6 0 3"), std::string::npos) << written;
        // What is written sets up the same position.
        const u64 key = hash_key;
        ASSERT_EQ(set_position(written.c_str()), 1) << written;
        EXPECT_EQ(hash_key, key) << written;
    }
    chess960 = false;
}
