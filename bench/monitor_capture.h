#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct pa_simple;

namespace zindrav::bench {

// Records a sink's monitor in this process through libpulse-simple, noting when each block was
// read, so that a sample's place in the recording gives the time it was heard. Times carry the
// capture's own latency, the same for every player measured through it.
class MonitorCapture {
  public:
    using Clock = std::chrono::steady_clock;

    // Throws when the server cannot be reached.
    MonitorCapture(const std::string& server, const std::string& source, int rate);
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    int rate() const { return m_rate; }
    std::size_t frames() const;
    // The first frame read at or after the time: nothing earlier can hold what was played then.
    std::size_t first_frame_read_after(Clock::time_point time) const;
    // The first frame from `from` on whose magnitude exceeds the threshold.
    std::optional<std::size_t> find_onset(std::size_t from, float threshold) const;
    // When a frame was heard: the recording laid on the clock at its earliest block.
    Clock::time_point time_of(std::size_t frame) const;
    // Frames [begin, end), both channels averaged, scaled to -1..1.
    std::vector<float> slice(std::size_t begin, std::size_t end) const;

  private:
    struct Block {
        Clock::time_point read_at;
        std::size_t end;  // frames recorded once it was read
    };
    void run();

    int m_rate;
    pa_simple* m_stream = nullptr;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Block> m_blocks;
    std::optional<Clock::time_point> m_origin;  // the clock time of frame 0
    std::thread m_reader;
};

}  // namespace zindrav::bench
