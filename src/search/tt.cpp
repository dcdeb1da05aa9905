#include "search/tt.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "eval/pawn_table.h"
#include "search/memory_limit.h"
#include "shell/settings/settings.h"

TTEntry* tt_entries = nullptr;
u64 tt_count = 0;
u64 tt_mask = 0;
u32 tt_clear_count = 0;
u64 tt_generation = 1ULL << TT_GENERATION_SHIFT;
bool tt_aged = false;

namespace {

// Scores beyond +-30000 are mates; they are stored relative to the node that stores them.
constexpr int MATE_BOUND = 30000;
// The depth field has 12 bits.
constexpr int MAX_STORED_DEPTH = 4095;

u64 pack(int bound, int mate_threat, int score, int depth, Move move) {
    if (depth < 0) depth = 0;
    if (depth > MAX_STORED_DEPTH) depth = MAX_STORED_DEPTH;
    return u64(bound) | u64(mate_threat) << 2 | u64(score + 65536) << 3 | u64(depth) << 20 |
           u64(move & 0x0fffffff) << 32;
}

// Each word of an entry is read and written whole: other threads may write the same
// entry at the same time, and the key check then rejects the mixture.
inline u64 load(u64& word) { return std::atomic_ref<u64>(word).load(std::memory_order_relaxed); }
inline void store(u64& word, u64 value) {
    std::atomic_ref<u64>(word).store(value, std::memory_order_relaxed);
}

// An entry as one thread sees it at one moment.
struct EntryView {
    u64 key;
    u64 data;
    bool holds(u64 position) const { return (key ^ (data & ~TT_GENERATION)) == position; }
    bool stale() const { return data == 0 ? tt_aged : (data & TT_GENERATION) != tt_generation; }
    Move move() const { return Move((data >> 32) & 0x0fffffff); }
    int depth() const { return int((data >> 20) & 0xfff); }
};

inline EntryView view(TTEntry& e) { return {load(e.key), load(e.data)}; }

inline void write(TTEntry& e, u64 key, u64 data) {
    store(e.key, key);
    store(e.data, data);
}

// The table is aligned to 2 MB and offered to the kernel for huge pages: probes land
// anywhere in it, and with small pages nearly every probe also misses the TLB.
constexpr std::size_t HUGE_PAGE = 2 * 1048576;

TTEntry* alloc_entries(u64 count) {
    std::size_t bytes = count * sizeof(TTEntry);
    void* p = std::aligned_alloc(HUGE_PAGE, (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
#ifdef MADV_HUGEPAGE
    if (p) madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<TTEntry*>(p);
}

}  // namespace

int tt_alloc() {
    tt_free();  // a second call replaces the tables instead of leaking them
    if (!pawn_table_alloc()) return 1;
    tt_entries = nullptr;
    tt_count = 0;
    u64 wanted = hash > 0 ? u64(hash) : 0;
    const u64 limit = memory_limit_mb();
    if (wanted > limit) wanted = limit;
    // The table is the largest power-of-two number of MB not above the setting;
    // when that cannot be had, the next smaller power of two is tried, down to 2 MB.
    u64 mb = 1;
    while (mb * 2 <= wanted) mb *= 2;
    for (; mb >= 2; mb /= 2) {
        u64 count = mb * (1048576 / sizeof(TTEntry));
        tt_entries = alloc_entries(count);
        if (tt_entries) {
            tt_count = count;
            break;
        }
    }
    tt_mask = tt_count ? (tt_count - 1) & ~1ULL : 0;
    tt_clear();
    hash = int(tt_count * sizeof(TTEntry) / 1048576);
    return 0;
}

void tt_free() {
    std::free(tt_entries);
    tt_entries = nullptr;
    tt_count = 0;
    tt_mask = 0;
    pawn_table_free();
}

void tt_clear() {
    ++tt_clear_count;
    tt_generation = 1ULL << TT_GENERATION_SHIFT;
    tt_aged = false;
    if (tt_entries) std::memset(static_cast<void*>(tt_entries), 0, tt_count * sizeof(TTEntry));
    pawn_table_clear();
}

void tt_age() {
    // Between searches: the helpers read the generation only while they search.
    const u64 next = (tt_generation >> TT_GENERATION_SHIFT) % 15 + 1;
    tt_generation = next << TT_GENERATION_SHIFT;
    tt_aged = true;
}

int tt_hashfull() {
    const u64 sample = tt_count < 1000 ? tt_count : 1000;
    if (sample == 0) return 0;
    u64 used = 0;
    for (u64 i = 0; i < sample; ++i) {
        // The helpers may be writing these entries.
        const u64 data = load(tt_entries[i].data);
        if (data != 0 && (data & TT_GENERATION) == tt_generation) ++used;
    }
    return int(used * 1000 / sample);
}

bool tt_probe(int ply, TTHit* hit) {
    if (!tt_count) return false;
    TTEntry* e = &tt_entries[hash_key & tt_mask];
    EntryView v = view(*e);
    if (!v.holds(hash_key)) {
        ++e;
        v = view(*e);
        if (!v.holds(hash_key)) return false;
    }
    // The generation lies outside the key check, so renewing it leaves the key word alone.
    if (v.stale()) store(e->data, (v.data & ~TT_GENERATION) | tt_generation);
    u64 d = v.data;
    hit->bound = int(d & 3);
    hit->mate_threat = int((d >> 2) & 1);
    int score = int((d >> 3) & 0x1ffff) - 65536;
    if (score > MATE_BOUND)
        score -= ply;
    else if (score < -MATE_BOUND)
        score += ply;
    hit->score = score;
    hit->depth = int((d >> 20) & 0xfff);
    hit->move = Move((d >> 32) & 0x0fffffff);
    return true;
}

void tt_store(int ply, int depth, int bound, int mate_threat, int score, Move move) {
    if (!tt_count) return;
    if (score > MATE_BOUND)
        score += ply;
    else if (score < -MATE_BOUND)
        score -= ply;
    TTEntry* e0 = &tt_entries[hash_key & tt_mask];
    TTEntry* e1 = e0 + 1;
    const EntryView v0 = view(*e0);
    TTEntry* target;
    if (v0.holds(hash_key)) {
        if (move == 0) move = v0.move();
        target = e0;
    } else if (v0.stale() || depth >= v0.depth()) {
        if (move == 0) {
            const EntryView v1 = view(*e1);
            if (v1.holds(hash_key)) move = v1.move();
        }
        write(*e1, v0.key, v0.data);
        target = e0;
    } else {
        target = e1;
    }
    const u64 data = pack(bound, mate_threat, score, depth, move);
    write(*target, hash_key ^ data, data | tt_generation);
}
