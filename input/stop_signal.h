#pragma once

#include <condition_variable>

namespace zindrav {

// Wakes the pad thread when a stop is asked for, whether it waits in poll() or on the condition.
// The eventfd stays readable once signalled, so a stop asked for just before the thread starts
// to wait is not lost. Without an eventfd (out of descriptors) fd() is -1 and only the condition
// is left.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void notify_all();
    int fd() const { return m_fd; }
    std::condition_variable& condition() { return m_condition; }

  private:
    std::condition_variable m_condition;
    int m_fd = -1;
};

}  // namespace zindrav
