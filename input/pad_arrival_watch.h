#pragma once

#include <chrono>
#include <filesystem>

namespace zindrav {

// Wakes a waiting thread when a device node may have come into a folder: made (the kernel makes
// a pad's node), its permissions set (udev lets the player read a pad only after it is made), or
// moved in; opening and reading the nodes, which others do all the time, does not wake it. Made
// before the first look at what is plugged in, it misses no pad plugged in after that look.
class PadArrivalWatch {
  public:
    enum class Wake { node, stop, timeout };

    explicit PadArrivalWatch(const std::filesystem::path& folder = "/dev/input");
    ~PadArrivalWatch();
    PadArrivalWatch(const PadArrivalWatch&) = delete;
    PadArrivalWatch& operator=(const PadArrivalWatch&) = delete;

    // False without inotify or the folder, or once the folder is removed: then only the stop fd
    // and the timeout end a wait, and the caller looks again at its own slow pace.
    bool watching() const { return m_fd >= 0; }

    // Waits until stop_fd is readable or a node may have come, at most the timeout, and reads away
    // what inotify told meanwhile. A stop comes first when both happened; a stop fd of -1 is
    // never ready, and one that fails reads as a stop.
    Wake wait(int stop_fd, std::chrono::milliseconds timeout);

  private:
    // False once the folder's watch is gone.
    bool drain();
    void forget();

    int m_fd = -1;
};

}  // namespace zindrav
