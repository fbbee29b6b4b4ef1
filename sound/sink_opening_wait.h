#pragma once

#include <chrono>
#include <functional>

namespace zindrav {

// How long a sink may wait for its server to answer while opening, and the pause between looks,
// which returns true as soon as the output is asked to stop, so that the stop need not wait
// for an open to give up.
struct SinkOpeningWait {
    std::chrono::milliseconds limit{2000};
    std::function<bool(std::chrono::milliseconds)> pause;

    // Looks at decided() every few milliseconds until it says yes or no. True when it
    // came out ready; false on failure, the limit or a stop.
    template <typename Decided>
    bool until(Decided decided) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto ready = decided()) return *ready;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (pause(std::chrono::milliseconds(5))) return false;
        }
    }
};

}  // namespace zindrav
