#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace zindrav {

// Stopping a worker thread in two steps, so that several can be asked at once and then waited
// for against one deadline. Shared holds state_mutex, the stopping and finished flags, and the
// conditions wake (for the worker) and changed (for the waiter).
template <typename Shared>
void ask_worker_to_stop(Shared& shared) {
    const std::lock_guard lock(shared.state_mutex);
    shared.stopping = true;
    shared.wake.notify_all();
}

// Waits for an asked worker until the deadline. A worker that does not finish in time (SDL held
// by a stalled server, say) is left to the end of the process; it must own a share of what it
// uses. True when the worker finished.
template <typename Shared>
bool finish_worker(std::thread& worker, Shared& shared,
                   std::chrono::steady_clock::time_point deadline) {
    if (!worker.joinable()) return true;
    std::unique_lock lock(shared.state_mutex);
    const bool finished =
        shared.changed.wait_until(lock, deadline, [&shared] { return shared.finished; });
    lock.unlock();
    if (finished) {
        worker.join();
    } else {
        worker.detach();
    }
    return finished;
}

}  // namespace zindrav
