#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace zindrav {

// How long the game waits at each step on the session bus, or on the game it reaches through the
// bus: one that answers at all does so within milliseconds.
inline constexpr std::chrono::milliseconds bus_answer_limit{300};

// The session bus's address, found as libdbus finds it (DBUS_SESSION_BUS_ADDRESS, else the user's
// bus in XDG_RUNTIME_DIR), when that bus answers within the limit; nothing when there is none, when
// it lies beyond a local socket, or when it does not answer. A local bus that does not answer is
// hidden from the rest of the run: Qt's own connection (for accessibility) would wait on it for
// good. Call before the application object exists, while no other thread reads the environment.
std::optional<std::string> answering_session_bus(
    std::chrono::milliseconds limit = bus_answer_limit);

}  // namespace zindrav
