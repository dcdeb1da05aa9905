#include "search/memory_limit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Plain C reading with fixed buffers: this runs before the tables are allocated, also when
// memory is so tight that they cannot be, and must not fail there itself.

namespace {

constexpr int PATH_SIZE = 4096;

// The number a limit file holds, or 0 for "max", a missing file or text that is no number.
u64 read_limit(const char* file) {
    FILE* in = std::fopen(file, "r");
    if (!in) return 0;
    char text[32] = {};
    const bool read = std::fgets(text, sizeof text, in) != nullptr;
    std::fclose(in);
    if (!read || text[0] < '0' || text[0] > '9') return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' || *end == '\n' ? u64(value) : 0;
}

u64 smaller_known(u64 a, u64 b) { return !a ? b : !b ? a : a < b ? a : b; }

// The smallest limit in `file` at `base` followed by `path` and in every folder above it,
// up to `base` itself. A path too long for the buffer is read from the root alone.
u64 smallest_limit_up(const char* root, const char* base, const char* path, const char* file) {
    char folder[PATH_SIZE];
    const int length = std::snprintf(folder, sizeof folder, "%s%s%s", root, base, path);
    if (length < 0 || length >= PATH_SIZE) {
        std::snprintf(folder, sizeof folder, "%s%s", root, base);
        path = "";
    }
    const std::size_t base_length = std::strlen(root) + std::strlen(base);
    u64 smallest = 0;
    for (;;) {
        std::size_t end = std::strlen(folder);
        while (end > base_length && folder[end - 1] == '/') folder[--end] = '\0';
        char name[PATH_SIZE + 32];
        std::snprintf(name, sizeof name, "%s/%s", folder, file);
        smallest = smaller_known(smallest, read_limit(name));
        if (end <= base_length) return smallest;
        char* slash = std::strrchr(folder + base_length, '/');
        *(slash ? slash : folder + base_length) = '\0';
    }
}

// Whether a comma-separated controller list names the memory controller.
bool names_memory(const char* controllers) {
    for (const char* p = controllers; *p;) {
        const char* comma = std::strchr(p, ',');
        const std::size_t length = comma ? std::size_t(comma - p) : std::strlen(p);
        if (length == 6 && std::strncmp(p, "memory", 6) == 0) return true;
        if (!comma) break;
        p = comma + 1;
    }
    return false;
}

}  // namespace

u64 memory_limit_mb(u64 machine_bytes, u64 group_bytes) {
    const u64 bytes = smaller_known(machine_bytes, group_bytes);
    if (!bytes) return 1024;
    return bytes / 1048576 / 2;
}

u64 memory_limit_mb() {
    return memory_limit_mb(machine_memory_bytes(), group_memory_limit_bytes());
}

u64 machine_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && page_size > 0 ? u64(pages) * u64(page_size) : 0;
}

u64 group_memory_limit_bytes(const char* root) {
    char name[PATH_SIZE];
    std::snprintf(name, sizeof name, "%s/proc/self/cgroup", root);
    FILE* groups = std::fopen(name, "r");
    if (!groups) return 0;
    u64 smallest = 0;
    // Each line is "id:controllers:path"; v2's has id 0 and no controllers. A line too
    // long for the buffer is skipped whole.
    char line[PATH_SIZE];
    bool line_start = true;
    while (std::fgets(line, sizeof line, groups)) {
        const bool whole = std::strchr(line, '\n') != nullptr || std::feof(groups);
        const bool usable = line_start && whole;
        line_start = whole;
        if (!usable) continue;
        line[std::strcspn(line, "\n")] = '\0';
        char* first = std::strchr(line, ':');
        char* second = first ? std::strchr(first + 1, ':') : nullptr;
        if (!second) continue;
        *second = '\0';
        const char* controllers = first + 1;
        const char* path = second[1] == '/' ? second + 1 : "/";
        if (!*controllers)
            smallest = smaller_known(smallest,
                                     smallest_limit_up(root, "/sys/fs/cgroup", path, "memory.max"));
        else if (names_memory(controllers))
            smallest = smaller_known(smallest, smallest_limit_up(root, "/sys/fs/cgroup/memory",
                                                                 path, "memory.limit_in_bytes"));
    }
    std::fclose(groups);
    return smallest;
}
