#pragma once

#include <cstdint>

namespace zindrav {

class RandomSource {
  public:
    virtual ~RandomSource() = default;

    virtual void seed_random() = 0;
    // Negative bounds count as 0 and the bounds may come in either order.
    virtual std::int32_t random_int(std::int32_t low, std::int32_t high) = 0;
};

}  // namespace zindrav
