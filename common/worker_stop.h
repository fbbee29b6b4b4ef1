#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zindrav {

// Waits for an asked worker until the deadline. A worker that does not finish in time (SDL held
// by a stalled server, say) is left to the end of the process; it must own a share of what it
// uses. Shared holds state_mutex, the finished flag and the condition changed. True when the
// worker finished.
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

// Stopping a worker thread in two steps, so that several can be asked at once and then waited
// for against one deadline. Lives in what the worker shares with its owner; the mutex also
// guards what else the two hand each other (through publish() and locked()), and is never held
// while SDL may block.
class WorkerStop {
  public:
    // The owner's side. Never waits.
    void ask() {
        const std::lock_guard lock(m_state.state_mutex);
        m_state.stopping = true;
        m_state.wake.notify_all();
    }

    // The owner's side: waits for an asked worker until the deadline, then joins it or leaves it
    // to the end of the process. True when it finished; called again, says what was found first.
    bool finish(std::thread& worker, std::chrono::steady_clock::time_point deadline) {
        if (worker.joinable()) m_let_go = finish_worker(worker, m_state, deadline);
        return m_let_go;
    }

    // The owner's side: waits until until() holds or the worker finished, at most the limit.
    // until() is read under the mutex. True when the worker finished.
    template <typename Until>
    bool wait_for_change(std::chrono::milliseconds limit, Until until) {
        std::unique_lock lock(m_state.state_mutex);
        m_state.changed.wait_for(lock, limit, [&] { return until() || m_state.finished; });
        return m_state.finished;
    }

    // The worker's side.
    bool stop_requested() {
        const std::lock_guard lock(m_state.state_mutex);
        return m_state.stopping;
    }

    // The worker's side: waits until a stop is asked, at most the timeout. True once asked.
    bool wait_for_stop(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_state.state_mutex);
        return m_state.wake.wait_for(lock, timeout, [this] { return m_state.stopping; });
    }

    // The worker's side, last: from here on it touches nothing its owner may free.
    void mark_finished() {
        publish([this] { m_state.finished = true; });
    }

    // Changes what the mutex guards and wakes those waiting for a change. With nothing to change,
    // it still takes the mutex, so that a change kept outside it (an atomic) is not missed by a
    // waiter between its check and its wait.
    template <typename Change>
    void publish(Change change) {
        {
            const std::lock_guard lock(m_state.state_mutex);
            change();
        }
        m_state.changed.notify_all();
    }

    // Reads what the mutex guards.
    template <typename Read>
    auto locked(Read read) {
        const std::lock_guard lock(m_state.state_mutex);
        return read();
    }

  private:
    // Named as finish_worker() expects.
    struct State {
        std::mutex state_mutex;
        std::condition_variable wake;     // a stop was asked for
        std::condition_variable changed;  // the worker published a change, or finished
        bool stopping = false;
        bool finished = false;
    };

    State m_state;
    bool m_let_go = true;  // the owner's alone
};

}  // namespace zindrav
