#pragma once

#include <cstdint>

namespace zindrav {

// The event thread as the drill sees it: it may dispatch what is pending, or block.
class EventPump {
  public:
    virtual ~EventPump() = default;

    // Dispatches pending events; drill handlers may run nested inside.
    virtual void process_events() = 0;
    // Blocks the thread: nothing is handled or painted meanwhile.
    virtual void sleep_ms(std::int32_t ms) = 0;
};

}  // namespace zindrav
