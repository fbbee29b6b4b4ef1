#pragma once

#include <chrono>
#include <filesystem>

namespace zindrav {

class PadArrivalWatch {
  public:
    enum class Wake { node, stop, timeout };
    explicit PadArrivalWatch(const std::filesystem::path& folder = "/dev/input");
    ~PadArrivalWatch();
    PadArrivalWatch(const PadArrivalWatch&) = delete;
    PadArrivalWatch& operator=(const PadArrivalWatch&) = delete;
    Wake wait(int stop_fd, std::chrono::milliseconds timeout);

  private:
    int m_fd = -1;
};

}  // namespace zindrav
