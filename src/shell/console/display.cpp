#include "shell/console/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "board/position.h"
#include "shell/console/messages.h"
#include "shell/loop/loop_state.h"

namespace {

// Both colours are set explicitly, so that the board reads the same on a dark and on a
// light terminal: the board light grey on black, White's men black on bright white.
constexpr const char* BOARD_COLOURS = "\x1b[37;40m";
constexpr const char* WHITE_MAN_COLOURS = "\x1b[30;107m";
// The terminal's own colours, restored before every line feed so that no line is
// painted beyond the board.
constexpr const char* OWN_COLOURS = "\x1b[0m";
constexpr const char* BORDER = "  +---+---+---+---+---+---+---+---+";

// Colour goes only to a terminal, and not when the NO_COLOR convention (any non-empty
// value) asks for none.
bool colour_wanted() {
    if (!isatty(fileno(stdout))) return false;
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || no_color[0] == '\0';
}

}  // namespace

void draw_board(std::FILE* out, bool colour) {
    const bool engine_white = computer_side == WHITE;
    const char* board_on = colour ? BOARD_COLOURS : "";
    const char* board_off = colour ? OWN_COLOURS : "";

    std::fprintf(out, "\n%s%s%s\n", board_on, BORDER, board_off);
    for (int row = 0; row < 8; ++row) {
        const int rank = engine_white ? row : 7 - row;
        std::fprintf(out, "%s%d |", board_on, rank + 1);
        for (int column = 0; column < 8; ++column) {
            const int file = engine_white ? 7 - column : column;
            const int code = board[square_at(file, rank)];
            if (code == ESQ) {
                std::fputs("   ", out);
            } else if (colour_of(code) == WHITE) {
                const char letter = piece_letters[type_of(code)];
                if (colour)
                    std::fprintf(out, "%s %c %s", WHITE_MAN_COLOURS, letter, BOARD_COLOURS);
                else
                    std::fprintf(out, " %c ", letter);
            } else {
                // Without colour, lower case tells Black's men from White's.
                const char* letters = colour ? piece_letters : piece_letters_lower;
                std::fprintf(out, " %c ", letters[type_of(code)]);
            }
            std::fputc('|', out);
        }
        std::fprintf(out, "%s\n%s%s%s\n", board_off, board_on, BORDER, board_off);
    }
    std::fprintf(
        out, "%s%s%s\n", board_on,
        engine_white ? "    h   g   f   e   d   c   b   a" : "    a   b   c   d   e   f   g   h",
        board_off);
    std::fflush(out);
}

void display_board() { draw_board(stdout, colour_wanted()); }

const char* key_text(u64 key) {
    static char text[19];
    std::snprintf(text, sizeof text, "0x%08x%08x", unsigned(key >> 32),
                  unsigned(key & 0xffffffffu));
    return text;
}

const char* node_text(u64 n) {
    static char text[8];
    // 64-bit sums: rounding a count near the 32-bit limit must not wrap.
    const u64 count = n;
    const u64 thousands = (count + 500) / 1000;
    if (count < 100000) {
        std::snprintf(text, sizeof text, "%5u", unsigned(count));
    } else if (count < 10000000 && thousands < 10000) {
        std::snprintf(text, sizeof text, "%4uk", unsigned(thousands));
    } else {
        // From 9999500 on the thousands need five digits; those counts round to 10m.
        std::snprintf(text, sizeof text, "%4um", unsigned((count + 500000) / 1000000));
    }
    return text;
}
