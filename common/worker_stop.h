#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zindrav {

// How long the program waits for its workers (the devices' loading, the pads, the sound) once the
// player has closed the window, however many are stuck: one deadline for them all, from the end of
// the event loop to the end of the process.
inline constexpr std::chrono::milliseconds stop_limit{200};

// Stopping a worker thread in two steps, so that several can be asked at once and then waited
// for against one deadline. Lives in what the worker shares with its owner; the mutex also
// guards what else the two hand each other (through publish() and locked()), and is never held
// while SDL may block. A worker that does not finish in time (SDL held by a stalled server, say)
// is left to the end of the process; it must own a share of what it uses.
class WorkerStop {
  public:
    // The owner's side. Never waits. then() runs under the mutex once the stop is marked, so that
    // whatever the worker hands over in its last step (see mark_finished) is seen by one of them.
    template <typename Then>
    void ask(Then then) {
        const std::lock_guard lock(m_state_mutex);
        m_stopping = true;
        then();
        m_wake.notify_all();
    }
    void ask() {
        ask([] {});
    }

    // The owner's side: waits for an asked worker until the deadline, then joins it or leaves it
    // to the end of the process. True when it finished; called again, says what was found first.
    bool finish(std::thread& worker, std::chrono::steady_clock::time_point deadline) {
        if (!worker.joinable()) return m_let_go;
        std::unique_lock lock(m_state_mutex);
        m_let_go = m_changed.wait_until(lock, deadline, [this] { return m_finished; });
        lock.unlock();
        if (m_let_go) {
            worker.join();
        } else {
            worker.detach();
        }
        return m_let_go;
    }

    // The owner's side: waits until until() holds or the worker finished, at most the limit.
    // until() is read under the mutex. True when the worker finished.
    template <typename Until>
    bool wait_for_change(std::chrono::milliseconds limit, Until until) {
        std::unique_lock lock(m_state_mutex);
        m_changed.wait_for(lock, limit, [&] { return until() || m_finished; });
        return m_finished;
    }

    // The worker's side.
    bool stop_requested() {
        const std::lock_guard lock(m_state_mutex);
        return m_stopping;
    }

    // The worker's side: waits until a stop is asked, at most the timeout. True once asked.
    bool wait_for_stop(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_state_mutex);
        return m_wake.wait_for(lock, timeout, [this] { return m_stopping; });
    }

    // The worker's side, last: last(asked) runs under the mutex, told whether a stop was asked
    // already; from here on the worker touches nothing its owner may free.
    template <typename Last>
    void mark_finished(Last last) {
        publish([&] {
            last(m_stopping);
            m_finished = true;
        });
    }
    void mark_finished() {
        mark_finished([](bool) {});
    }

    // Changes what the mutex guards and wakes those waiting for a change. With nothing to change,
    // it still takes the mutex, so that a change kept outside it (an atomic) is not missed by a
    // waiter between its check and its wait.
    template <typename Change>
    void publish(Change change) {
        {
            const std::lock_guard lock(m_state_mutex);
            change();
        }
        m_changed.notify_all();
    }

    // Reads what the mutex guards.
    template <typename Read>
    auto locked(Read read) {
        const std::lock_guard lock(m_state_mutex);
        return read();
    }

  private:
    std::mutex m_state_mutex;
    std::condition_variable m_wake;     // a stop was asked for
    std::condition_variable m_changed;  // the worker published a change, or finished
    bool m_stopping = false;
    bool m_finished = false;
    bool m_let_go = true;  // the owner's alone
};

}  // namespace zindrav
