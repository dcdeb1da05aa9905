// The fixed table of 1024 random keys. Position keys, pawn keys and the opening book's
// keys are all made from it, so its values must never change: the book data was
// written with exactly these numbers.
#pragma once

#include <array>

#include "board/types.h"

namespace zobrist_detail {
// splitmix64 from a fixed seed: well mixed, reproducible 64-bit keys.
constexpr std::array<u64, 1024> make_keys() {
    std::array<u64, 1024> keys{};
    u64 state = 0x51a7c3e2d4b69f01ULL;
    for (auto& key : keys) {
        state += 0x9e3779b97f4a7c15ULL;
        u64 z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        key = z ^ (z >> 31);
    }
    return keys;
}
}  // namespace zobrist_detail

inline constexpr std::array<u64, 1024> zobrist = zobrist_detail::make_keys();
