#pragma once

#include <mutex>

namespace zindrav {

// SDL starts and stops its subsystems on plain counters, and each subsystem brings up SDL's
// event queue beside it: threads that start or stop SDL subsystems take turns through this lock.
inline std::mutex& sdl_subsystem_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace zindrav
