// The transposition table: buckets of two entries of two 64-bit words, indexed by
// hash_key, sized once at start-up. tt_alloc also allocates the pawn table, and every
// clearing of one clears the other.
//
// All search threads share the table without a lock. Each word is read and written
// whole, and the key word holds the position's key XOR-ed with the data word (its
// generation left out): an entry that another thread has half overwritten, one word old
// and one new, no longer matches any key and is taken for empty.
//
// An entry is stale when no search since the last one has stored or found it: stale
// entries give way to shallower stores. Each entry carries the generation (the count of
// searches, in four bits) that last touched it, so that a new search makes every entry
// stale by counting one up instead of walking the table, which at a gigabyte would take
// longer than a bullet game's move.
#pragma once

#include "board/types.h"

enum : int {
    BOUND_NULL = 0,  // lower bound from null-move pruning: usable only where a null move is
    BOUND_LOWER = 1,
    BOUND_UPPER = 2,
    BOUND_EXACT = 3,
};

struct TTEntry {
    u64 key;   // the position's key XOR the data word without its generation
    u64 data;  // bound 0-1, mate_threat 2, score+65536 3-19, depth 20-31, move 32-59,
               // generation 60-63
};

constexpr int TT_GENERATION_SHIFT = 60;
constexpr u64 TT_GENERATION = 15ULL << TT_GENERATION_SHIFT;

// The generation of the current search, in place (1 to 15 << TT_GENERATION_SHIFT; 1
// after a clearing).
extern u64 tt_generation;
// Whether the table has been aged since it was last cleared: the empty entries of an
// aged table count as stale, those of a cleared one not.
extern bool tt_aged;

// The position key an entry holds (0 for an empty one); a torn entry gives a key that
// is none of the two positions it was written for.
inline u64 tt_entry_key(const TTEntry& e) { return e.key ^ (e.data & ~TT_GENERATION); }
// Whether no search since the last one has stored or found the entry.
inline bool tt_entry_is_stale(const TTEntry& e) {
    return e.data == 0 ? tt_aged : (e.data & TT_GENERATION) != tt_generation;
}

extern TTEntry* tt_entries;
extern u64 tt_count;  // number of entries, a power of two, or 0 without a table
extern u64 tt_mask;   // tt_count - 1 with bit 0 cleared: index of a bucket's first entry

struct TTHit {
    Move move;
    int bound;
    int mate_threat;
    int score;  // converted to the probing node
    int depth;
};

// 0 on success, 1 if the pawn table cannot be allocated. Rewrites hash with the size
// obtained in MB (0 without a table); the setting is first cut to memory_limit_mb().
int tt_alloc();
void tt_free();
void tt_clear();
// Clearings of the table so far: a helper thread clears its own pawn table when it
// sees that the main thread has cleared the tables since its last search.
extern u32 tt_clear_count;
// Looks up hash_key; on a hit fills *hit and refreshes the entry.
bool tt_probe(int ply, TTHit* hit);
void tt_store(int ply, int depth, int bound, int mate_threat, int score, Move move);
// Makes every entry stale (start of a search that keeps the table): the next
// generation. After fifteen searches the generations come round again, and an entry that
// none of them touched passes for fresh once more; by then its position has mostly left
// the game.
void tt_age();
// Per mille of the table that the current search uses, from a sample of its first entries.
int tt_hashfull();

// Starts loading the bucket of the current position into the cache, so that the
// probe of the node about to be searched finds it there.
inline void tt_prefetch(u64 key) {
    if (tt_entries) __builtin_prefetch(&tt_entries[key & tt_mask]);
}
