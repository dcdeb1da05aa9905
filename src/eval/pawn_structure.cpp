#include "eval/pawn_structure.h"

#include <bit>

#include "board/invariant.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/piece_tables.h"
#include "shell/loop/loop_state.h"

namespace {

constexpr int passed_rank_bonus[8] = {0, 8, 12, 20, 30, 60, 120, 0};
constexpr int protected_passer_bonus[8] = {0, 0, 6, 12, 24, 48, 96, 0};
constexpr int isolated_penalty[9] = {0, 12, 24, 48, 60, 72, 80, 88, 96};
constexpr int isolated_open_penalty[9] = {0, 4, 10, 15, 20, 25, 30, 35, 40};
constexpr int pawn_mobility_bonus[9] = {-24, -12, 0, 12, 14, 16, 16, 16, 16};
constexpr int adjacent_passers_bonus[8] = {0, 24, 48, 56, 60, 64, 64, 64};
constexpr int ram_penalty[9] = {0, 0, 6, 24, 36, 48, 60, 72, 84};

int count(u64 set) { return std::popcount(set); }

// Pairs of neighbouring files that are both in the set.
int adjacent_pairs(u8 files) { return count(u64(files & (files >> 1))); }

u8 files_of(u64 pawns) {
    u8 files = 0;
    for (int f = 0; f < 8; ++f)
        if (pawns & file_mask(f)) files |= u8(1 << f);
    return files;
}

// A contested square q can be won when its enemy attackers are no more than the own
// pawns that could come up to defend it along the safe path (e: the enemy's descriptor,
// whose attack pattern gives the squares behind q).
bool can_support(Square q, const PawnSide& e, u64 safe_path, int attackers) {
    return attackers <= count(e.attacks[q] & safe_path);
}

}  // namespace

int pawn_structure(int colour, PawnEntry& entry) {
    const PawnSide& o = side_of(colour);
    const PawnSide& e = side_of(colour ^ BLACK);
    const u64 own = piece_bb[colour + PAWN];
    const u64 opp = piece_bb[(colour ^ BLACK) + PAWN];
    const u64 all = own | opp;
    if (own == 0) return 0;
    const int total = count(all);

    // Squares the own pawns can reach without being outnumbered by enemy pawns.
    u64 safe_path = 0;
    for (u64 set = own; set; set &= set - 1) {
        Square q = std::countr_zero(set);
        safe_path |= bit_mask[q];
        for (Square n = q + o.push; !(all & bit_mask[n]) && !pawn_rank7[n]; n += o.push) {
            if (count(o.attacks[n] & opp) > count(e.attacks[n] & own)) break;
            safe_path |= bit_mask[n];
        }
    }

    int s = 0, p = 0, isolated = 0, isolated_open = 0, mobile = 0;
    // Highest square first: the front pawn of a doubled white pair marks its passed file
    // before the rear pawn is looked at.
    for (u64 set = own; set; set &= ~bit_mask[63 - std::countl_zero(set)]) {
        const Square q = 63 - std::countl_zero(set);
        const int f = file_of(q);
        const int r = colour == WHITE ? rank_of(q) : 7 - rank_of(q);
        const u64 defenders = e.attacks[q] & own;
        const u64 beside = adjacent_files(f) & rank_mask[rank_of(q)] & own;

        s += pawn_pst[relative_square(q, colour)];
        if (count(o.attacks[q] & opp) > count(defenders)) s -= 14;

        if (o.front_span[q] & own) {
            s -= 7;  // doubled: the rear pawn
        } else if (!(o.passed_mask[q] & opp)) {
            entry.passer_files |= u8(1 << f);
            p += passed_rank_bonus[r];
        }

        if (!(adjacent_files(f) & own)) {
            ++isolated;
            if (!(o.front_span[q] & opp)) ++isolated_open;
            // An isolated queen's pawn in the centre holds space while the board is full.
            if (f == 3 && (r == 3 || r == 4) && total > 11) s += 5;
            continue;
        }

        // Mobility: the pawn can advance until it captures, reaches the seventh rank, or
        // meets a square its neighbours can support against the enemy attackers.
        if (o.attacks[q] & opp) {
            ++mobile;
        } else {
            for (Square n = q + o.push; !(all & bit_mask[n]); n += o.push) {
                int attackers = count(o.attacks[n] & opp);
                if (attackers) {
                    if (can_support(n, e, safe_path, attackers)) ++mobile;
                    break;
                }
                if (pawn_rank7[n]) {
                    ++mobile;
                    break;
                }
            }
        }

        if (beside) {
            s += 3;
        } else if (!(e.attacks[q] & safe_path)) {
            // Backward: no own pawn can ever come up to defend it.
            s -= (o.front_span[q] & opp) ? 9 : 14;
        }

        if (entry.passer_files & (1 << f)) {
            if (beside || defenders) s += protected_passer_bonus[r];
            continue;
        }

        // Candidate: no enemy pawn ahead on the file, none in contact, and the first
        // contested square can be won.
        if (!(o.front_span[q] & opp) && !(o.attacks[q] & opp)) {
            for (Square n = q + o.push; !(all & bit_mask[n]); n += o.push) {
                int attackers = count(o.attacks[n] & opp);
                if (!attackers) {
                    invariant(pawn_rank7[n] == 0, "pawn_rank7[b2]==0", "eval2");
                    continue;
                }
                if (can_support(n, e, safe_path, attackers) && !(o.passed_mask[n + o.push] & opp))
                    entry.candidate_files |= u8(1 << f);
                break;
            }
        }

        // Breakthrough: a defended pawn on the sixth rank, blocked, with a neighbour one
        // rank behind whose way is barred by the blocker alone.
        const Square front = q + o.push;
        if (pawn_rank7[front] && board[front] == (colour ^ BLACK) + PAWN && defenders) {
            const Square b = q - o.push;
            const int own_pawn = colour + PAWN;
            if (f > 0 && board[b - 1] == own_pawn &&
                (o.passed_mask[b - 1] & opp) == bit_mask[front])
                s += 16;
            else if (f < 7 && board[b + 1] == own_pawn &&
                     (o.passed_mask[b + 1] & opp) == bit_mask[front])
                s += 16;
        }
    }

    s -= isolated_penalty[isolated] + isolated_open_penalty[isolated_open];
    if (total > 8) s += pawn_mobility_bonus[mobile];
    return (p * PASSED_WEIGHT + s * STRUCTURE_WEIGHT) >> 6;
}

int blocked_pawn_pairs() { return count(w_pawn() & (b_pawn() >> 8)); }

int shelter_value(int colour, bool king_side) {
    const int opp_colour = colour ^ BLACK;
    const u64 own = piece_bb[colour + PAWN], opp = piece_bb[opp_colour + PAWN];
    const PawnSide& o = side_of(colour);
    // The three files from the centre outwards: f, g, h or c, b, a.
    const int files[3] = {king_side ? 5 : 2, king_side ? 6 : 1, king_side ? 7 : 0};
    auto sq = [&](int f, int rel_rank) {
        return square_at(f, colour == WHITE ? rel_rank : 7 - rel_rank);
    };
    auto has = [&](int f, int rel_rank) { return (own & bit_mask[sq(f, rel_rank)]) != 0; };
    auto enemy_ahead = [&](int f, int rel_rank) {
        return (o.front_span[sq(f, rel_rank)] & opp) != 0 ? 1 : 0;
    };

    int v = 0;
    for (int i = 0; i < 3; ++i) {
        const int f = files[i];
        if (has(f, 1)) {
            v += 4 + enemy_ahead(f, 1);
        } else if (has(f, 2)) {
            int ahead = enemy_ahead(f, 2);
            if (i == 0) v += 1 + ahead + (has(files[1], 2) ? 1 : 0);
            if (i == 1) v += 2 + ahead + (has(files[0], 1) && has(files[2], 1) ? 2 : 0);
            if (i == 2) v += ahead || has(files[1], 1) ? 4 : 2;
        }
    }
    const u64 all = own | opp;
    for (int f : files)
        if (!(all & file_mask(f))) return v >> 1;
    return v;
}

PawnEntry compute_pawn_entry() {
    PawnEntry e{};
    e.key = pawn_key;
    e.w_files = files_of(w_pawn());
    e.b_files = files_of(b_pawn());

    // White first: Black's pass sees the passed files White has marked.
    int score = pawn_structure(WHITE, e);
    score -= pawn_structure(BLACK, e);
    if (!w_pawn() && b_pawn()) score -= 64;
    if (!b_pawn() && w_pawn()) score += 64;

    // Outside passed pawn: a passed or candidate pawn on the outermost file with pawns.
    const u8 marked = e.passer_files | e.candidate_files;
    if (marked) {
        const u8 files = e.w_files | e.b_files;
        const int lo = std::countr_zero(unsigned(files)),
                  hi = 31 - std::countl_zero(unsigned(files));
        if (std::countr_zero(unsigned(marked)) == lo)
            e.outside_flags |= (e.w_files >> lo) & 1 ? 1 : 2;
        if (31 - std::countl_zero(unsigned(marked)) == hi)
            e.outside_flags |= (e.w_files >> hi) & 1 ? 4 : 8;
    }

    if (e.passer_files) {
        int w = adjacent_passers_bonus[adjacent_pairs(e.passer_files & e.w_files)];
        int b = adjacent_passers_bonus[adjacent_pairs(e.passer_files & e.b_files)];
        score += weighted(w - b, PASSED_WEIGHT);
    }

    // Rams cramp the side that has to make progress: the engine, with a full set of pawns.
    const int t = weighted(ram_penalty[blocked_pawn_pairs()], RAM_WEIGHT);
    if (computer_side == WHITE && std::popcount(w_pawn()) > 5) score -= t;
    if (computer_side == BLACK && std::popcount(b_pawn()) > 5) score += t;

    e.w_shelter = u8(shelter_value(WHITE, true) | shelter_value(WHITE, false) << 4);
    e.b_shelter = u8(shelter_value(BLACK, true) | shelter_value(BLACK, false) << 4);
    e.score = i16(score);
    return e;
}

PawnEntry probe_pawn_table() {
    PawnEntry& slot = pawn_table[pawn_key & (PAWN_TABLE_SIZE - 1)];
    if (slot.key != pawn_key) slot = compute_pawn_entry();
    return slot;
}
