// The millisecond clock of all time keeping: monotonic, as an unsigned 32-bit count
// whose differences are taken in 32-bit arithmetic.
#pragma once

#include <chrono>
#include <cstdint>

inline std::uint32_t tick_ms() {
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
