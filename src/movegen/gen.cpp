#include "movegen/gen.h"

#include <bit>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/invariant.h"
#include "board/position.h"

constinit thread_local u64 pinned = 0;
// An entry is meaningful only for a square in pinned; entries of earlier positions are left in
// place.
constinit thread_local u64 pin_line[64];

namespace {

constinit thread_local u64 pins_key = 0;
// Needed because a key of 0 could belong to a real position; without the flag the first lookup
// might match the initial pins_key.
constinit thread_local bool pins_valid = false;

// The set must not be empty: countr_zero of 0 is 64, which is no square.
inline Square pop_lowest(u64& set) {
    Square s = std::countr_zero(set);
    set &= set - 1;
    return s;
}

inline MoveSlot* emit(MoveSlot* list, Move move) {
    list->move = move;
    return list + 1;
}

// Destinations of every man of `men` other than the king, and the king's safe steps.
inline u64 man_destinations(int man, Square from) {
    // Attack sets here may include squares held by own men; the caller's targets remove those. A
    // pawn would fall into the king case, which is why gen_piece_moves asserts that it receives
    // none.
    switch (type_of(man)) {
        case KNIGHT:
            return knight_attacks[from];
        case BISHOP:
            return bishop_attacks_from(from);
        case ROOK:
            return rook_attacks_from(from);
        case QUEEN:
            return queen_attacks_from(from);
        default:
            return king_attacks[from];
    }
}

inline MoveSlot* emit_all(MoveSlot* list, Square from, int man, u64 destinations) {
    // Word layout: from in bits 0-5, to from bit 6, promotion from 12, captured man from 16,
    // moving man from 20, kind from 24. A move from g1 (6) to f3 (21) starts as 6 + 21 * 64 = 1350
    // before the man codes are added.
    const Move base = Move(from) | Move(man) << 20;
    while (destinations) {
        Square to = pop_lowest(destinations);
        list = emit(list, base | Move(to) << 6 | Move(board[to]) << 16);
    }
    return list;
}

// Colour-dependent geometry of pawn moves.
template <int C>
struct PawnGeometry;

template <>
struct PawnGeometry<WHITE> {
    // Steps are differences between square numbers: a white pawn on e4 (28) captures towards the
    // a-file on 28 + 7 = 35, d5.
    static constexpr int PUSH = 8, TO_A = 7, TO_H = 9;
    static constexpr u64 SEVENTH = rank_mask[6], THIRD = rank_mask[2];
    static u64 ahead(u64 set, int n) { return set << n; }
    static u64 own_pawns() { return w_pawn(); }
    static u64 own_men() { return w_men(); }
    static u64 enemy_men() { return b_men(); }
    static int pawn() { return W_PAWN; }
};

template <>
struct PawnGeometry<BLACK> {
    static constexpr int PUSH = -8, TO_A = -9, TO_H = -7;
    // Ranks are named from the mover's side, so Black's SEVENTH is the second rank and its THIRD
    // the sixth. TO_A is -9 here: e5 (36) captures on d4 (27).
    static constexpr u64 SEVENTH = rank_mask[1], THIRD = rank_mask[5];
    static u64 ahead(u64 set, int n) { return set >> n; }
    static u64 own_pawns() { return b_pawn(); }
    static u64 own_men() { return b_men(); }
    static u64 enemy_men() { return w_men(); }
    static int pawn() { return B_PAWN; }
};

// Pawns move by a fixed step; the destination set is the shifted pawn set.
template <int C>
u64 shifted(u64 pawns, int step) {
    // Shifting by a negative count is undefined in C++, so Black's steps turn into right shifts.
    return step > 0 ? pawns << step : pawns >> -step;
}

// Emits pawn moves from the destinations of one group (step = to - from); a pinned pawn
// only onto its pin line. With a promotion list, each destination gives one move per type.
template <int C>
MoveSlot* emit_pawn_group(MoveSlot* list, u64 destinations, int step, u64 pinned_men, int kind,
                          const int* promotions = nullptr, int promotion_count = 0) {
    const int pawn = PawnGeometry<C>::pawn();
    while (destinations) {
        Square to = pop_lowest(destinations);
        // The destination set has lost track of which pawn went where. Each call therefore takes
        // only pawns that moved by the same step, and subtracting it recovers the origin.
        Square from = to - step;
        if ((pinned_men & bit_mask[from]) && !(pin_line[from] & bit_mask[to])) continue;
        Move move = Move(from) | Move(to) << 6 | Move(board[to]) << 16 | Move(pawn) << 20 |
                    Move(kind) << 24;
        if (promotions) {
            for (int i = 0; i < promotion_count; ++i)
                list = emit(list, move | Move(promotions[i]) << 12);
        } else {
            list = emit(list, move);
        }
    }
    return list;
}

// Captures uses the queen list and quiets the under-promotions, so the two stages together give
// each promotion once. Evasions and the legality test have no second stage and take all four.
constexpr int QUEEN_ONLY[1] = {QUEEN};
constexpr int UNDER_PROMOTIONS[3] = {KNIGHT, BISHOP, ROOK};
constexpr int ALL_PROMOTIONS[4] = {QUEEN, KNIGHT, BISHOP, ROOK};

// Capture destinations of pawns towards the a-file and towards the h-file.
template <int C>
u64 captures_to_a(u64 pawns, u64 targets) {
    // Dropping the a-file first prevents wrapping round the board: a white pawn on a4 (24) plus 7
    // would land on h4 (31).
    return shifted<C>(pawns & ~FILE_A, PawnGeometry<C>::TO_A) & targets;
}
template <int C>
u64 captures_to_h(u64 pawns, u64 targets) {
    return shifted<C>(pawns & ~FILE_H, PawnGeometry<C>::TO_H) & targets;
}

template <int C>
MoveSlot* pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men) {
    using G = PawnGeometry<C>;
    const u64 empty = ~(w_men() | b_men());
    // Pawns about to promote are left out here, because promotions handles them and would
    // otherwise produce them a second time.
    const u64 single = shifted<C>(G::own_pawns() & ~G::SEVENTH, G::PUSH) & empty;
    list = emit_pawn_group<C>(list, single & targets, G::PUSH, pinned_men, KIND_NORMAL);
    // The double push starts from all single pushes, not only those in targets. When a check must
    // be blocked on e4, e3 is no target, yet a pawn on e2 may pass over it if it is empty. Landing
    // on THIRD proves that the pawn came from its home rank.
    const u64 twice = shifted<C>(single & G::THIRD, G::PUSH) & empty & targets;
    return emit_pawn_group<C>(list, twice, 2 * G::PUSH, pinned_men, KIND_DOUBLE_PUSH);
}

// Promotions in three groups: captures towards the a-file, pushes, captures towards the h-file.
template <int C>
MoveSlot* promotions(MoveSlot* list, u64 targets, u64 pinned_men, const int* types, int count) {
    using G = PawnGeometry<C>;
    const u64 pawns = G::own_pawns() & G::SEVENTH;
    if (!pawns) return list;
    // Captures need an enemy man and pushes an empty square, so the caller can pass one target set
    // for both.
    const u64 enemy = G::enemy_men() & targets;
    const u64 empty = ~(w_men() | b_men()) & targets;
    list = emit_pawn_group<C>(list, captures_to_a<C>(pawns, enemy), G::TO_A, pinned_men,
                              KIND_PROMOTION, types, count);
    list = emit_pawn_group<C>(list, shifted<C>(pawns, G::PUSH) & empty, G::PUSH, pinned_men,
                              KIND_PROMOTION, types, count);
    return emit_pawn_group<C>(list, captures_to_h<C>(pawns, enemy), G::TO_H, pinned_men,
                              KIND_PROMOTION, types, count);
}

template <int C>
MoveSlot* pawn_captures(MoveSlot* list, u64 targets, u64 pinned_men) {
    using G = PawnGeometry<C>;
    // A capture onto the last rank must carry a promotion piece, so those pawns are excluded here
    // as well.
    const u64 pawns = G::own_pawns() & ~G::SEVENTH;
    list = emit_pawn_group<C>(list, captures_to_a<C>(pawns, targets), G::TO_A, pinned_men,
                              KIND_NORMAL);
    return emit_pawn_group<C>(list, captures_to_h<C>(pawns, targets), G::TO_H, pinned_men,
                              KIND_NORMAL);
}

template <int C>
MoveSlot* ep_captures(MoveSlot* list, Square ep, u64 pinned_men) {
    const int own_pawn = C == WHITE ? W_PAWN : B_PAWN;
    const int enemy_pawn = C == WHITE ? B_PAWN : W_PAWN;
    const Square king = C == WHITE ? w_king_sq : b_king_sq;
    const Square victim = C == WHITE ? ep - 8 : ep + 8;
    // An enemy pawn placed on ep would attack exactly the squares from which an own pawn can
    // capture there.
    u64 capturers = C == WHITE ? (b_pawn_attacks[ep] & w_pawn()) : (w_pawn_attacks[ep] & b_pawn());
    const u64 occupied = w_men() | b_men();
    // Both pawns leave the king's rank at once: a rook or queen behind them may then
    // give check, which no pin describes.
    u64 rank_attackers = 0;
    // If the victim is not on the king's rank, neither is the capturer beside it, and the rank
    // test can be skipped.
    if (rank_of(victim) == rank_of(king))
        rank_attackers =
            orth_sliders() & (C == WHITE ? b_men() : w_men()) & rank_mask[rank_of(king)];
    while (capturers) {
        Square from = pop_lowest(capturers);
        if ((pinned_men & bit_mask[from]) && !(pin_line[from] & bit_mask[ep])) continue;
        if (rank_attackers) {
            // Only the pawn nearer the king can fail its test, since the other has that pawn in
            // between. With a white king on a5, pawns on d5 and e5 and a black rook on h5, nothing
            // stands between d5 and a5, and e5 sees the rook. Capturing would empty the rank, so
            // the move is dropped.
            bool capturer_covered = (occupied & between[from][king]) != 0 ||
                                    (rank_attacks_from(victim) & rank_attackers) == 0;
            bool victim_covered = (occupied & between[victim][king]) != 0 ||
                                  (rank_attacks_from(from) & rank_attackers) == 0;
            if (!capturer_covered || !victim_covered) continue;
        }
        // The captured pawn is named explicitly because board[ep] is empty.
        list = emit(list, make_move_word(from, ep, enemy_pawn, own_pawn, KIND_EN_PASSANT));
    }
    return list;
}

template <int C>
MoveSlot* captures(MoveSlot* list, int ply, u64 pinned_men) {
    using G = PawnGeometry<C>;
    const u64 own = G::own_men();
    // The king is among these men; gen_piece_moves tests its steps for attacks.
    list = gen_piece_moves(list, G::enemy_men(), pinned_men, own & ~G::own_pawns());
    list = pawn_captures<C>(list, G::enemy_men(), pinned_men);
    // Square 0 stands for no en passant; a1 can never be such a square.
    if (ep_square[ply]) list = ep_captures<C>(list, ep_square[ply], pinned_men);
    // All squares are allowed, so queen promotions by a plain push also belong to this stage.
    return promotions<C>(list, ~0ULL, pinned_men, QUEEN_ONLY, 1);
}

// Whether a rook or queen of `by` would see the square along its rank once the king and
// the castling rook are gone from it: the rook may shield the king's destination, which
// the general rule lets it leave.
bool rank_attack_behind(Square target, Square king, Square rook, int by) {
    const u64 empty_after = ~(occupancy() & ~(bit_mask[king] | bit_mask[rook]));
    for (int step : {-1, 1}) {
        for (Square s = target + step; s >= 0 && s < 64 && rank_of(s) == rank_of(target);
             s += step) {
            if (empty_after & bit_mask[s]) continue;
            if (board[s] == by + ROOK || board[s] == by + QUEEN) return true;
            break;
        }
    }
    return false;
}

// Castling by the general rule, king side first: the right kept, every square the king
// and the rook cross or land on empty but for the two of them, and no square of the
// king's path attacked (its own square is not: the side is not in check).
template <int C>
MoveSlot* castling_generally(MoveSlot* list, int ply) {
    const u64 occupied = w_men() | b_men();
    const int enemy = C ^ 8;
    const int rights = castle_rights[ply];
    const Square king = castling_squares.king_from[C >> 3];
    for (int index = castle_index(C, true); index <= castle_index(C, false); ++index) {
        if (!(rights & (W_CASTLE_K << index)) || (occupied & castle_must_be_empty[index])) continue;
        bool safe = true;
        for (u64 path = castle_king_path[index]; path && safe;)
            safe = !is_attacked(pop_lowest(path), enemy);
        if (!safe || rank_attack_behind(CASTLE_KING_TO[index], king,
                                        castling_squares.rook_from[index], enemy))
            continue;
        list = emit(list, castling_move(index, king));
    }
    return list;
}

// Castling, king side first: the right kept, the squares between king and rook empty,
// and neither the king's square (the side is not in check) nor the two it crosses attacked.
template <int C>
MoveSlot* castling(MoveSlot* list, int ply) {
    if (castling_is_general) [[unlikely]]
        return castle_rights[ply] ? castling_generally<C>(list, ply) : list;
    const u64 occupied = w_men() | b_men();
    const int enemy = C ^ 8;
    const int rights = castle_rights[ply];
    if (C == WHITE) {
        if ((rights & W_CASTLE_K) && !(occupied & (bit_mask[5] | bit_mask[6])) &&
            !is_attacked(5, enemy) && !is_attacked(6, enemy))
            list = emit(list, W_CASTLE_KING);
        if ((rights & W_CASTLE_Q) && !(occupied & (bit_mask[1] | bit_mask[2] | bit_mask[3])) &&
            !is_attacked(2, enemy) && !is_attacked(3, enemy))
            list = emit(list, W_CASTLE_QUEEN);
    } else {
        if ((rights & B_CASTLE_K) && !(occupied & (bit_mask[61] | bit_mask[62])) &&
            !is_attacked(61, enemy) && !is_attacked(62, enemy))
            list = emit(list, B_CASTLE_KING);
        if ((rights & B_CASTLE_Q) && !(occupied & (bit_mask[57] | bit_mask[58] | bit_mask[59])) &&
            !is_attacked(58, enemy) && !is_attacked(59, enemy))
            list = emit(list, B_CASTLE_QUEEN);
    }
    return list;
}

template <int C>
MoveSlot* quiets(MoveSlot* list, int ply) {
    using G = PawnGeometry<C>;
    // Usually a cheap lookup when the capture stage has already run on the same hash_key.
    const u64 pinned_men = find_pins();
    const u64 occupied = w_men() | b_men();
    list = castling<C>(list, ply);
    list = gen_piece_moves(list, ~occupied, pinned_men, G::own_men() & ~G::own_pawns());
    list = pawn_pushes<C>(list, ~0ULL, pinned_men);
    return promotions<C>(list, ~0ULL, pinned_men, UNDER_PROMOTIONS, 3);
}

template <int C>
MoveSlot* evasions(MoveSlot* list, int ply) {
    using G = PawnGeometry<C>;
    const int enemy = C ^ 8;
    const Square king = C == WHITE ? w_king_sq : b_king_sq;
    const u64 checkers = attackers_of(king) & G::enemy_men();
    const int checker_count = std::popcount(checkers);

    // directions in which a checking slider looks at the king; the king must not step
    // further along them, though the square behind it does not look attacked yet. A game
    // has at most two checkers; a set-up position may have a slider on every line.
    int lines[8];
    int line_count = 0;
    for (u64 set = checkers & (diag_sliders() | orth_sliders()); set;) {
        Square c = pop_lowest(set);
        // Direction from the checker towards the king, the same sense as direction[king][to]
        // below. With a rook on e8 and the king on e4, the step to e3 has the same direction and
        // is dropped; the king itself still shields e3 in the attack test.
        lines[line_count++] = direction[c][king];
    }
    auto away_from_a_slider = [&](int d) {
        for (int i = 0; i < line_count; ++i)
            if (lines[i] == d) return true;
        return false;
    };

    const int king_code = C == WHITE ? W_KING : B_KING;
    u64 steps = king_attacks[king] & ~G::own_men();
    const Move king_base = Move(king) | Move(king_code) << 20;
    while (steps) {
        Square to = pop_lowest(steps);
        int d = direction[king][to];
        if (away_from_a_slider(d)) continue;
        if (is_attacked(to, enemy)) continue;
        list = emit(list, king_base | Move(to) << 6 | Move(board[to]) << 16);
    }
    // No single move of another man can answer two checks, so only king steps remain.
    if (checker_count >= 2) return list;

    // Relies on the side really being in check: with no checkers this would be 64 and index past
    // the tables.
    const Square checker = std::countr_zero(checkers);
    u64 targets = bit_mask[checker];
    // Another man may capture the checker or step between. A rook on e8 against a king on e4 gives
    // e8, e7, e6 and e5. A knight shares no line with the king, so only its own square remains.
    if (direction[king][checker] != 0) targets |= between[king][checker];

    const u64 pinned_men = find_pins();
    // The king is left out because its steps are already in the list.
    list = gen_piece_moves(list, targets, pinned_men,
                           G::own_men() & ~G::own_pawns() & ~bit_mask[king]);
    list = pawn_pushes<C>(list, targets, pinned_men);
    list = pawn_captures<C>(list, checkers & targets, pinned_men);
    const Square ep = ep_square[ply];
    if (ep) {
        const Square pushed_pawn = C == WHITE ? ep - 8 : ep + 8;
        // En passant can answer a check by landing on a blocking square or by removing the
        // checking pawn. That pawn does not stand on ep: with ep on e6 (44) it is on 44 - 8 = 36,
        // e5.
        if ((targets & bit_mask[ep]) || checker == pushed_pawn)
            list = ep_captures<C>(list, ep, pinned_men);
    }
    return promotions<C>(list, targets, pinned_men, ALL_PROMOTIONS, 4);
}

// Whether move is legal for side C, not in check: the generators are asked for the
// moves of its kind onto its destination, and it must be one of them.
template <int C>
bool legal_out_of_check(Move move, int ply) {
    using G = PawnGeometry<C>;
    const Square from = move_from(move), to = move_to(move);
    const int man = move_piece(move);
    // The man must really stand on its origin. The generators read the board rather than the move,
    // and gen_piece_moves is given that square as its whole set of men.
    if (man == ESQ || colour_of(man) != C || board[from] != man) return false;
    const u64 pinned_men = find_pins();
    const u64 destination = bit_mask[to];
    // At most two pawns promote onto one square, four ways each.
    MoveSlot list[16];
    MoveSlot* end;
    switch (move_kind(move)) {
        case KIND_CASTLE_KING:
        case KIND_CASTLE_QUEEN:
            end = castling<C>(list, ply);
            break;
        case KIND_EN_PASSANT:
            if (to != ep_square[ply]) return false;
            end = ep_captures<C>(list, to, pinned_men);
            break;
        case KIND_PROMOTION:
            end = promotions<C>(list, destination, pinned_men, ALL_PROMOTIONS, 4);
            break;
        default:
            if (type_of(man) == PAWN) {
                end = pawn_pushes<C>(list, destination, pinned_men);
                // Appends after the pushes; passing list again would overwrite them.
                end = pawn_captures<C>(end, G::enemy_men() & destination, pinned_men);
            } else {
                // gen_piece_moves does not filter own men itself, so they are removed from the
                // destination.
                end =
                    gen_piece_moves(list, destination & ~G::own_men(), pinned_men, bit_mask[from]);
            }
    }
    // The whole word is compared, so a wrong captured man, promotion or kind also makes the move
    // illegal.
    for (const MoveSlot* p = list; p < end; ++p)
        if (p->move == move) return true;
    return false;
}

}  // namespace

bool is_legal_when_not_in_check(Move move, int ply) {
    // Generated words carry no root flags, so a flagged move would never compare equal.
    move &= ~ROOT_FLAGS;
    return side == WHITE ? legal_out_of_check<WHITE>(move, ply)
                         : legal_out_of_check<BLACK>(move, ply);
}

bool is_legal_move(Move move, int ply) {
    if (!in_check()) return is_legal_when_not_in_check(move, ply);
    move &= ~ROOT_FLAGS;
    MoveSlot list[MAX_MOVES];
    MoveSlot* end = gen_evasions(list, ply);
    for (const MoveSlot* p = list; p < end; ++p)
        if (p->move == move) return true;
    return false;
}

u64 find_pins() {
    // The cache trusts the key alone, so hash_key must already be updated for the current position
    // and side to move.
    if (pins_valid && pins_key == hash_key) return pinned;
    pins_valid = true;
    pins_key = hash_key;
    pinned = 0;
    const Square king = side == WHITE ? w_king_sq : b_king_sq;
    const u64 own = piece_bb[side];
    const u64 enemy = piece_bb[side ^ 8];
    // The king's queen-wise view ends at the first man on each line, so only own men directly in
    // view can be pinned.
    u64 candidates = queen_attacks_from(king) & own;
    while (candidates) {
        Square c = pop_lowest(candidates);
        // the first man beyond c seen from the king, if an enemy slider of that line
        const u64 pinner = xray_behind(c, king) & enemy;
        if (pinner) {
            Square p = std::countr_zero(pinner);
            pinned |= bit_mask[c];
            // The pinned man may slide along the line or take the pinner. With the king on e1, a
            // rook on e3 and an enemy rook on e8, the line is e2 to e8.
            pin_line[c] = bit_mask[p] | between[king][p];
        }
    }
    return pinned;
}

MoveSlot* gen_piece_moves(MoveSlot* list, u64 targets, u64 pinned_men, u64 men) {
    invariant((men & (w_pawn() | b_pawn())) == 0, "(men & (w_pawn | b_pawn))==0", "gen");
    const int enemy = side ^ 8;
    for (u64 set = men & pinned_men; set;) {
        Square from = pop_lowest(set);
        int man = board[from];
        invariant(type_of(man) != KING, "0", "gen");
        // A knight's jump always leaves the line it is pinned on, so it has no legal move.
        if (type_of(man) == KNIGHT) continue;
        list = emit_all(list, from, man, man_destinations(man, from) & targets & pin_line[from]);
    }
    for (u64 set = men & ~pinned_men; set;) {
        Square from = pop_lowest(set);
        int man = board[from];
        u64 destinations = man_destinations(man, from) & targets;
        // Testing with the king still on the board is enough out of check: no slider looks at the
        // king, so it hides no square behind itself. Evasions, where that fails, leaves the king
        // out of this call.
        if (type_of(man) == KING) {
            for (u64 steps = destinations; steps;) {
                Square to = pop_lowest(steps);
                if (is_attacked(to, enemy)) destinations &= ~bit_mask[to];
            }
        }
        list = emit_all(list, from, man, destinations);
    }
    return list;
}

MoveSlot* gen_captures(MoveSlot* list, int ply) {
    const u64 pinned_men = find_pins();
    return side == WHITE ? captures<WHITE>(list, ply, pinned_men)
                         : captures<BLACK>(list, ply, pinned_men);
}

MoveSlot* gen_threat_captures(MoveSlot* list, int ply) {
    // With an empty pinned set pin_line is never read, so find_pins need not run first.
    return side == WHITE ? captures<WHITE>(list, ply, 0) : captures<BLACK>(list, ply, 0);
}

MoveSlot* gen_quiets(MoveSlot* list, int ply) {
    return side == WHITE ? quiets<WHITE>(list, ply) : quiets<BLACK>(list, ply);
}

MoveSlot* gen_evasions(MoveSlot* list, int ply) {
    return side == WHITE ? evasions<WHITE>(list, ply) : evasions<BLACK>(list, ply);
}

// The colour is fixed by the name, not by side. A non-empty pinned_men must come with the matching
// pin_line from find_pins.
MoveSlot* gen_w_pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men) {
    return pawn_pushes<WHITE>(list, targets, pinned_men);
}

MoveSlot* gen_b_pawn_pushes(MoveSlot* list, u64 targets, u64 pinned_men) {
    return pawn_pushes<BLACK>(list, targets, pinned_men);
}

MoveSlot* gen_ep_captures(MoveSlot* list, Square ep, u64 pinned_men) {
    return side == WHITE ? ep_captures<WHITE>(list, ep, pinned_men)
                         : ep_captures<BLACK>(list, ep, pinned_men);
}

MoveSlot* gen_legal(MoveSlot* list, int ply) {
    // The capture and quiet stages assume no check: castling does not test the king's own square,
    // and nothing there limits moves to those that answer a check.
    if (in_check()) return gen_evasions(list, ply);
    list = gen_captures(list, ply);
    return gen_quiets(list, ply);
}
