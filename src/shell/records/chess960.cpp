#include "shell/records/chess960.h"

#include <cstdio>

namespace {

// The knights' squares among the five left after the bishops and the queen, by the
// number's last digit.
constexpr int KNIGHTS[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Puts a piece on the k-th empty file (from the a-file) of the back rank.
void put_on_empty(char* rank, int k, char piece) {
    for (int f = 0; f < 8; ++f) {
        if (rank[f] != ' ') continue;
        if (k-- == 0) {
            rank[f] = piece;
            return;
        }
    }
}

}  // namespace

const char* chess960_start_fen(int n) {
    static char text[96];
    char rank[9] = "        ";
    // The light-squared bishop on b, d, f or h; the dark-squared one on a, c, e or g.
    rank[2 * (n % 4) + 1] = 'B';
    n /= 4;
    rank[2 * (n % 4)] = 'B';
    n /= 4;
    put_on_empty(rank, n % 6, 'Q');
    n /= 6;
    // The second knight goes first, so that the first one's place still counts from a.
    put_on_empty(rank, KNIGHTS[n][1], 'N');
    put_on_empty(rank, KNIGHTS[n][0], 'N');
    // Rook, king, rook on what is left: the king between its rooks.
    put_on_empty(rank, 0, 'R');
    put_on_empty(rank, 0, 'K');
    put_on_empty(rank, 0, 'R');
    char black[9];
    for (int f = 0; f < 9; ++f) black[f] = rank[f] == 0 ? 0 : char(rank[f] - 'A' + 'a');
    std::snprintf(text, sizeof text, "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w KQkq - 0 1", black, rank);
    return text;
}
