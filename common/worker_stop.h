#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace zindrav {

// Asks a worker thread to stop and waits for it, at most the limit. A worker that does not finish
// in time (SDL held by a stalled server, say) is left to the end of the process; it must own a
// share of what it uses. Shared holds state_mutex, the stopping and finished flags, and the
// conditions wake (for the worker) and changed (for the waiter). True when the worker finished.
template <typename Shared>
bool stop_worker(std::thread& worker, Shared& shared, std::chrono::milliseconds limit) {
    std::unique_lock lock(shared.state_mutex);
    shared.stopping = true;
    shared.wake.notify_all();
    const bool finished =
        shared.changed.wait_for(lock, limit, [&shared] { return shared.finished; });
    lock.unlock();
    if (finished) {
        worker.join();
    } else {
        worker.detach();
    }
    return finished;
}

}  // namespace zindrav
