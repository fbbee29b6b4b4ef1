/*
 * Draws numbers from one 32-bit state: a reseed replaces it with the clock reading plus a growing
 * offset, and each draw steps it on.
 */
#include "drill/random_generator.h"

#include <algorithm>
#include <ctime>

namespace zindrav {

std::uint32_t milliseconds_since_boot() {
    timespec now{};
    // Boot time counts suspended time too, like a tick count since system start.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void RandomGenerator::seed_random() { seed_from_clock(milliseconds_since_boot()); }

void RandomGenerator::seed_from_clock(std::uint32_t milliseconds) {
    const std::uint32_t seed = milliseconds + m_clock_offset;
    // Grows by 100 to 355, so a second reseed at the same reading differs: reading 1000 with
    // offset 0 seeds 1000, then 1332.
    m_clock_offset += (seed & 255u) + 100u;
    m_state = seed;
}

std::uint32_t RandomGenerator::next_value() {
    m_state = m_state * 214013u + 2531011u;
    // The result has 15 bits, so random_int reaches at most 32767 above its lower bound.
    return (m_state >> 16) & 32767u;
}

std::int32_t RandomGenerator::random_int(std::int32_t low, std::int32_t high) {
    const std::int32_t lo = std::min(std::max(low, 0), std::max(high, 0));
    const std::int32_t hi = std::max(std::max(low, 0), std::max(high, 0));
    // Equal bounds take no draw, and the state stays as it was.
    if (lo == hi) return lo;
    const std::uint32_t span =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(hi - lo), 2147483646u);
    // lo + value stays in range: value <= span <= hi - lo.
    return lo + static_cast<std::int32_t>(next_value() % (span + 1u));
}

}  // namespace zindrav
