#include "shell/records/polyglot_book.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/castling.h"
#include "board/position.h"

namespace {

constexpr std::size_t ENTRY_BYTES = 16;
constexpr int PATH_SIZE = 4096;

// The book in use: its mapping and name.
struct BookFile {
    const unsigned char* bytes = nullptr;
    std::size_t entries = 0;
    char path[PATH_SIZE] = "";
};
BookFile book;
char problem[160] = "";

u64 read_big_endian(const unsigned char* p, int n) {
    u64 v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

u64 key_at(const unsigned char* bytes, std::size_t i) {
    return read_big_endian(bytes + i * ENTRY_BYTES, 8);
}

BookFileProblem refuse(BookFileProblem why, const char* text) {
    std::snprintf(problem, sizeof problem, "%s", text);
    return why;
}

}  // namespace

BookFileProblem open_polyglot_book(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        char text[160];
        std::snprintf(text, sizeof text, "cannot be opened: %s", std::strerror(errno));
        return refuse(BOOK_FILE_UNREADABLE, text);
    }
    struct stat info;
    const bool known = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const std::size_t size = known ? std::size_t(info.st_size) : 0;
    if (!known) {
        close(fd);
        return refuse(BOOK_FILE_UNREADABLE, "cannot be opened: not a regular file");
    }
    if (size == 0) {
        close(fd);
        return refuse(BOOK_FILE_EMPTY, "is empty");
    }
    if (size % ENTRY_BYTES != 0) {
        close(fd);
        return refuse(BOOK_FILE_TORN, "is not a whole number of 16-byte entries");
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int map_error = errno;
    close(fd);  // the mapping stays valid without the descriptor
    if (map == MAP_FAILED) {
        char text[160];
        std::snprintf(text, sizeof text, "cannot be opened: %s", std::strerror(map_error));
        return refuse(BOOK_FILE_UNREADABLE, text);
    }
    const auto* bytes = static_cast<const unsigned char*>(map);
    const std::size_t entries = size / ENTRY_BYTES;
    // Binary search needs ascending keys: one pass over the file at the moment it is set.
    madvise(map, size, MADV_SEQUENTIAL);
    for (std::size_t i = 1; i < entries; ++i) {
        if (key_at(bytes, i) < key_at(bytes, i - 1)) {
            munmap(map, size);
            return refuse(BOOK_FILE_UNSORTED, "is not sorted by key");
        }
    }
    madvise(map, size, MADV_RANDOM);
    close_polyglot_book();
    book.bytes = bytes;
    book.entries = entries;
    std::snprintf(book.path, sizeof book.path, "%s", path);
    problem[0] = 0;
    return BOOK_FILE_OK;
}

void close_polyglot_book() {
    if (book.bytes) munmap(const_cast<unsigned char*>(book.bytes), book.entries * ENTRY_BYTES);
    book = BookFile{};
}

bool polyglot_book_open() { return book.bytes != nullptr; }
const char* polyglot_book_path() { return book.path; }
const char* polyglot_book_problem() { return problem; }

int polyglot_entries(u64 key, PolyglotEntry* out, int room) {
    if (!book.bytes) return 0;
    // The first entry with this key or a larger one.
    std::size_t low = 0, high = book.entries;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (key_at(book.bytes, mid) < key)
            low = mid + 1;
        else
            high = mid;
    }
    int n = 0;
    for (std::size_t i = low; i < book.entries && n < room && key_at(book.bytes, i) == key; ++i) {
        const unsigned char* p = book.bytes + i * ENTRY_BYTES;
        out[n++] = {key, u16(read_big_endian(p + 8, 2)), u16(read_big_endian(p + 10, 2)),
                    u32(read_big_endian(p + 12, 4))};
    }
    return n;
}

const char* polyglot_move_text(u16 move) {
    static char text[8];
    int to = move & 63;
    const int from = (move >> 6) & 63;
    const int promotion = (move >> 12) & 7;
    // The king taking its own rook on its first rank is castling: its destination is the
    // g- or c-file. A rook or queen on e1 may make the same squares' move: the board tells.
    // In Chess960 the engine reads castling in that very form.
    const bool king_from_home =
        !chess960 && (from == 4 && board[from] == W_KING && (to == 7 || to == 0)) ||
        (from == 60 && board[from] == B_KING && (to == 63 || to == 56));
    if (king_from_home) to = (to & 7) == 7 ? from + 2 : from - 2;
    const char letters[] = " nbrq";
    std::snprintf(text, sizeof text, "%c%c%c%c", 'a' + (from & 7), '1' + (from >> 3),
                  'a' + (to & 7), '1' + (to >> 3));
    if (promotion >= 1 && promotion <= 4) {
        text[4] = letters[promotion];
        text[5] = 0;
    }
    return text;
}
