#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zindrav::bench {

// Reads what a sound server's pipe sink writes (16-bit stereo) from a real-time thread, noting
// when each piece arrived. The server writes from its own thread as its sink's clock runs, so the
// recording holds the holes that server played and no others, and no latency of a recorder.
class SinkPipeCapture {
  public:
    using Clock = std::chrono::steady_clock;

    // Throws when the FIFO cannot be opened.
    SinkPipeCapture(const std::string& fifo, int rate);
    ~SinkPipeCapture();
    SinkPipeCapture(const SinkPipeCapture&) = delete;
    SinkPipeCapture& operator=(const SinkPipeCapture&) = delete;

    int rate() const { return m_rate; }
    // Whether the reading thread got the real-time priority it asked for.
    bool reads_real_time() const { return m_real_time; }
    std::size_t frames() const;
    // The first frame that arrived at or after the time: nothing earlier can hold what was played
    // then.
    std::size_t first_frame_arrived_after(Clock::time_point time) const;
    // The first frame from `from` on whose magnitude exceeds the threshold.
    std::optional<std::size_t> find_onset(std::size_t from, float threshold) const;
    // When the server delivered the frame to its sink, on the sink's own steady pace.
    Clock::time_point time_of(std::size_t frame) const;
    // The median of the frames each piece brought among those that began in [begin, end): on
    // PipeWire one piece a cycle, so the graph's cycle; on PulseAudio the sink's block.
    std::size_t median_piece_frames(std::size_t begin, std::size_t end) const;
    // Frames [begin, end), both channels averaged, scaled to -1..1.
    std::vector<float> slice(std::size_t begin, std::size_t end) const;

  private:
    struct Arrival {
        Clock::time_point at;
        std::size_t begin;  // the first frame it brought
    };
    void run();

    int m_rate;
    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_real_time{false};
    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Arrival> m_arrivals;
    std::thread m_reader;
};

}  // namespace zindrav::bench
