// The legal move list of the game position with its root flags, and the rules that end
// a game: mating material, dead positions and repetitions.
#pragma once

#include "board/position.h"

// A side can mate with a pawn, a rook or a queen, two bishops, or bishop and knight.
bool has_mating_material(int colour);
inline bool insufficient_material() {
    return !has_mating_material(WHITE) && !has_mating_material(BLACK);
}
// No sequence of legal moves can mate: bare kings, a single knight or bishop, or bishops
// all on squares of one colour. The game ends drawn only then; a front end refuses a draw
// claim in other positions without mating material (two knights, knight against knight).
bool dead_position();

// Whether the current position repeats: at least `needed` earlier positions with the same
// side to move have its key. They are looked for 4, 6, 8 ... plies back, no further than
// `window` plies (the reversible moves) and not before the oldest kept game record. The
// current position stands `ahead` plies beyond the game position (the record's newest
// entry); path_key(p) gives the key of the position p plies beyond it, for p < ahead.
template <typename PathKey>
bool repeats(int ahead, int window, int needed, PathKey path_key) {
    int found = 0;
    for (int back = 4; back <= window; back += 2) {
        const int at = ahead - back;
        u64 key;
        if (at >= 0) {
            key = path_key(at);
        } else {
            if (history_top + at < 0) break;
            key = game_history[history_top + at].key;
        }
        if (key == hash_key && ++found >= needed) return true;
    }
    return false;
}
// The same, counting the positions of the game record only.
inline bool repeats(int ahead, int window, int needed) {
    return repeats(ahead, window, needed, [](int) { return ~hash_key; });
}

// The legal moves of the game position, with root_mv_check, root_mv_mate, root_mv_draw.
extern MoveSlot root_moves[MAX_MOVES];
extern int root_move_count;
void generate_root_moves();
