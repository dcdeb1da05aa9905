// Builds the opening book table from the repertoire: plays every line of the repertoire
// with the engine's own move code, collects each position with enough men from which the
// repertoire plays a move, and writes the table as C++ source.
//
//   make_book REPERTOIRE OUTPUT
//
// A repertoire line is one variation from the initial position: move numbers ("12." or
// "12...") and moves in algebraic notation, each move optionally followed by ":weight",
// its chance in percent. Every move needs its weight on at least one line; repeated
// weights must agree. "#" starts a comment.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/legal.h"
#include "board/move.h"
#include "board/position.h"
#include "shell/records/book.h"
#include "shell/records/fen.h"
#include "shell/records/notation.h"

namespace {

// The book answers from this many men on the board upwards.
constexpr int MIN_MEN = 25;

struct Choice {
    BookMove move;
    int weight;  // 0 until a line gives it
};

struct Position {
    BookView view;
    std::vector<Choice> choices;  // in the order the repertoire first plays them
};

struct Reader {
    std::string path;
    int line = 0;
    int errors = 0;

    void fail(const std::string& what) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, what.c_str());
        ++errors;
    }
};

// "12." is the white move of ply 22, "12..." the black move of ply 23; -1 if no number.
int ply_of_number(const std::string& token) {
    size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
    if (digits == 0) return -1;
    std::string rest = token.substr(digits);
    int number = std::atoi(token.c_str());
    if (rest == ".") return 2 * (number - 1);
    if (rest == "...") return 2 * (number - 1) + 1;
    return -1;
}

void play_line(const std::string& text, std::map<u64, Position>& book, Reader& reader) {
    std::istringstream words(text);
    std::string token;
    set_position(START_FEN);
    int ply = 0;
    while (words >> token) {
        int numbered = ply_of_number(token);
        if (numbered >= 0) {
            if (numbered != ply) reader.fail("move number " + token + " out of place");
            continue;
        }
        std::string san = token;
        int weight = 0;
        if (size_t colon = token.find(':'); colon != std::string::npos) {
            san = token.substr(0, colon);
            weight = std::atoi(token.c_str() + colon + 1);
            if (weight < 1 || weight > 100) return reader.fail("weight out of 1..100: " + token);
        }
        if (men_count < MIN_MEN)
            return reader.fail("move " + san + " with fewer men than the book uses");
        int parsed = parse_move(san.c_str(), root_moves, root_move_count, ENGLISH_LETTERS);
        if (parsed < 0) return reader.fail("no legal move " + san);
        Move move = Move(parsed);
        if (move_promotion(move)) return reader.fail("promotion " + san);
        BookView view = build_book_view();
        Position& position = book[book_key(view)];
        if (position.choices.empty()) {
            position.view = view;
        } else if (std::memcmp(position.view.bytes, view.bytes, sizeof view.bytes) != 0) {
            return reader.fail("two positions with one book key at " + san);
        }
        BookMove book_move = to_book_move(move);
        auto choice = std::find_if(position.choices.begin(), position.choices.end(),
                                   [&](const Choice& c) { return c.move == book_move; });
        if (choice == position.choices.end()) {
            position.choices.push_back({book_move, 0});
            choice = position.choices.end() - 1;
        }
        if (weight) {
            if (choice->weight && choice->weight != weight)
                reader.fail("weight of " + san + " differs from an earlier line");
            choice->weight = weight;
        }
        if (play_move(move) != RESULT_NONE) return reader.fail("the game ends with " + san);
        ++ply;
    }
}

void write_record(std::FILE* out, u64 key, const std::vector<Choice>& choices) {
    std::fprintf(out, "    {0x%016llxULL, {", static_cast<unsigned long long>(key));
    for (size_t i = 0; i < choices.size(); ++i)
        std::fprintf(out, "%s%d", i ? ", " : "", choices[i].weight);
    std::fprintf(out, "}, {");
    for (size_t i = 0; i < choices.size(); ++i)
        std::fprintf(out, "%s0x%04x", i ? ", " : "", choices[i].move);
    std::fprintf(out, "}},\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_book REPERTOIRE OUTPUT\n");
        return 2;
    }
    init_attack_tables();
    init_keys();

    Reader reader{argv[1]};
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<u64, Position> book;  // sorted by key, as the table must be
    std::string text;
    while (std::getline(in, text)) {
        ++reader.line;
        text = text.substr(0, text.find('#'));
        if (text.find_first_not_of(" \t\r") != std::string::npos) play_line(text, book, reader);
    }
    for (const auto& [key, position] : book) {
        int sum = 0;
        for (const Choice& c : position.choices) {
            if (!c.weight) {
                std::fprintf(stderr, "no weight for %s in the position of key 0x%016llx\n",
                             book_move_text(c.move), static_cast<unsigned long long>(key));
                ++reader.errors;
            }
            sum += c.weight;
        }
        if (sum > 100 || position.choices.size() > BOOK_MAX_MOVES) {
            std::fprintf(stderr, "weights add up to %d in %zu moves at key 0x%016llx\n", sum,
                         position.choices.size(), static_cast<unsigned long long>(key));
            ++reader.errors;
        }
    }
    if (reader.errors) return 1;

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// The opening book table. Generated by tools/make_book from\n"
                 "// tools/make_book/repertoire.txt; edit the repertoire, not this file.\n"
                 "// Record 0 is the header (number of positions, fewest men); the positions\n"
                 "// follow sorted by key: {key, {weights}, {moves}}.\n"
                 "#include \"shell/records/book.h\"\n\n"
                 "// clang-format off\n"
                 "const BookRecord book_table[%zu] = {\n",
                 book.size() + 1);
    std::fprintf(out, "    {%zuULL, {}, {%d}},\n", book.size(), MIN_MEN);
    for (const auto& [key, position] : book) write_record(out, key, position.choices);
    std::fprintf(out, "};\n// clang-format on\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
