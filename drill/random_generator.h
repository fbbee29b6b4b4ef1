#pragma once

#include <cstdint>

#include "drill/random_source.h"

namespace zindrav {

// The game's random numbers, bit-exact: a linear congruential generator reseeded from a clock.
class RandomGenerator final : public RandomSource {
  public:
    // Reseeds from the millisecond clock since system start (32-bit, wrapping).
    void seed_random() override;
    // The same, with the clock reading given; two reseeds within one millisecond still differ.
    void seed_from_clock(std::uint32_t milliseconds);
    // Negative bounds count as 0 and the bounds may come in either order.
    std::int32_t random_int(std::int32_t low, std::int32_t high) override;

    std::uint32_t state() const { return m_state; }
    std::uint32_t clock_offset() const { return m_clock_offset; }
    void set_state(std::uint32_t state) { m_state = state; }

  private:
    std::uint32_t next_value();

    std::uint32_t m_state = 1;
    std::uint32_t m_clock_offset = 0;
};

// Milliseconds since the system started, truncated to 32 bits.
std::uint32_t milliseconds_since_boot();

}  // namespace zindrav
