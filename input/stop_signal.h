#pragma once

namespace zindrav {

// Wakes the pad thread from its wait in poll() when a stop is asked for. The eventfd stays
// readable once signalled, so a stop asked for just before the thread starts to wait is not lost.
// Without an eventfd (out of descriptors) fd() is -1, and the thread waits on a condition instead.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void notify_all();
    int fd() const { return m_fd; }

  private:
    int m_fd = -1;
};

}  // namespace zindrav
