#include "search/threads.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "eval/pawn_table.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_stack.h"

constinit thread_local int thread_index = 0;
std::atomic<bool> helpers_stop{false};
int search_with_helpers = 1;

namespace {

// A helper searches as deep as the main thread can; the main thread's recursion runs
// on the process stack, whose usual size this is.
constexpr std::size_t HELPER_STACK = 8 * 1048576;

// A helper's node count, on a cache line of its own: the helper writes it often, and
// the main thread reads it for every thinking line.
struct alignas(64) NodeCount {
    std::atomic<u64> nodes{0};
};

struct ThreadPool {
    std::mutex lock;
    std::condition_variable changed;  // a search starts or ends, a helper starts or ends
    pthread_t threads[MAX_SEARCH_THREADS] = {};
    int helpers = 0;       // helpers started and ready
    int answered = 0;      // helpers that have reported being ready or having failed
    int searching = 0;     // helpers searching the current search
    u32 search_id = 0;     // raised by every start
    bool closing = false;  // the helpers are asked to end
    HelperStart start{};   // written only while no helper searches
    NodeCount counts[MAX_SEARCH_THREADS];
};

ThreadPool pool;

// The search tables a helper gives itself; allocated when it starts, never in a search.
struct HelperTables {
    SearchBuffers* buffers = nullptr;
    HistoryTables* history = nullptr;
};

bool alloc_tables(HelperTables& t) {
    t.buffers = static_cast<SearchBuffers*>(std::malloc(sizeof(SearchBuffers)));
    t.history = static_cast<HistoryTables*>(std::calloc(1, sizeof(HistoryTables)));
    if (!t.buffers || !t.history || !pawn_table_alloc()) return false;
    std::memset(static_cast<void*>(t.buffers), 0, sizeof(SearchBuffers));
    use_search_buffers(t.buffers);
    use_history_tables(t.history);
    return true;
}

void free_tables(HelperTables& t) {
    std::free(t.buffers);
    std::free(t.history);
    pawn_table_free();
}

void* helper_main(void* arg) {
    thread_index = int(reinterpret_cast<std::intptr_t>(arg));
    HelperTables tables;
    const bool ready = alloc_tables(tables);
    std::unique_lock<std::mutex> guard(pool.lock);
    ++pool.answered;
    if (ready) ++pool.helpers;
    pool.changed.notify_all();
    u32 seen = pool.search_id;
    while (ready) {
        pool.changed.wait(guard, [&] { return pool.closing || pool.search_id != seen; });
        if (pool.closing) break;
        seen = pool.search_id;
        guard.unlock();
        // The main thread leaves the start record alone until every helper is done.
        helper_search(pool.start);
        guard.lock();
        if (--pool.searching == 0) pool.changed.notify_all();
    }
    guard.unlock();
    free_tables(tables);
    return nullptr;
}

void end_helpers() {
    std::unique_lock<std::mutex> guard(pool.lock);
    const int started = pool.answered;
    pool.closing = true;
    // Helpers still searching (the process ends during a search) stop first.
    helpers_stop.store(true, std::memory_order_relaxed);
    pool.changed.notify_all();
    guard.unlock();
    for (int k = 1; k <= started; ++k) pthread_join(pool.threads[k], nullptr);
    guard.lock();
    pool.closing = false;
    pool.helpers = 0;
    pool.answered = 0;
}

}  // namespace

int hardware_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

std::size_t thread_tables_bytes() {
    return sizeof(SearchBuffers) + sizeof(HistoryTables) + PAWN_TABLE_SIZE * sizeof(PawnEntry);
}

int search_threads() {
    std::lock_guard<std::mutex> guard(pool.lock);
    return 1 + pool.helpers;
}

void set_search_threads(int n) {
    end_helpers();
    int limit = hardware_threads() < MAX_SEARCH_THREADS ? hardware_threads() : MAX_SEARCH_THREADS;
    if (n > limit) n = limit;
    pthread_attr_t attributes;
    if (n <= 1 || pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setstacksize(&attributes, HELPER_STACK);
    // Sleeping helpers must be ended before the process ends, whichever way it ends.
    static bool exit_handler_set = false;
    if (!exit_handler_set) {
        exit_handler_set = true;
        std::atexit(end_helpers);
    }
    int launched = 0;
    for (int k = 1; k < n; ++k) {
        void* index = reinterpret_cast<void*>(std::intptr_t(launched + 1));
        if (pthread_create(&pool.threads[launched + 1], &attributes, helper_main, index) != 0)
            break;
        ++launched;
    }
    pthread_attr_destroy(&attributes);
    // Every helper answers once its tables are allocated (or could not be).
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.changed.wait(guard, [&] { return pool.answered == launched; });
}

void start_helpers(const HelperStart& start) {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.helpers == 0) return;
    pool.start = start;
    for (int k = 1; k <= pool.answered; ++k)
        pool.counts[k].nodes.store(0, std::memory_order_relaxed);
    helpers_stop.store(false, std::memory_order_relaxed);
    pool.searching = pool.helpers;
    ++pool.search_id;
    pool.changed.notify_all();
}

void stop_helpers() {
    helpers_stop.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.changed.wait(guard, [] { return pool.searching == 0; });
}

u64 helper_nodes() {
    u64 sum = 0;
    for (int k = 1; k <= pool.answered; ++k)
        sum += pool.counts[k].nodes.load(std::memory_order_relaxed);
    return sum;
}

bool helper_must_stop(u64 nodes_so_far) {
    pool.counts[thread_index].nodes.store(nodes_so_far, std::memory_order_relaxed);
    return helpers_stop.load(std::memory_order_relaxed);
}
