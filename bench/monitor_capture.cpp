/*
 * Records stereo audio from a PulseAudio source on a background thread and lets other threads
 * search the recording and turn frame numbers into clock times. The reader appends one mono block
 * at a time with the time of its read, and refines its estimate of when frame 0 was heard. The
 * queries take the same mutex, so each sees whole blocks, but the recording may grow between two
 * calls.
 */
#include "monitor_capture.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace zindrav::bench {

namespace {

// 5 ms blocks: the resolution of the read times.
constexpr std::size_t block_frames = 240;

}  // namespace

MonitorCapture::MonitorCapture(const std::string& server, const std::string& source, int rate)
    : m_rate(rate) {
    pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 2};
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    // Four bytes a frame (two 16-bit channels) make 960 bytes a fragment; larger fragments would
    // arrive in bursts and coarsen the read times.
    attributes.fragsize = static_cast<std::uint32_t>(block_frames * 4);
    int error = 0;
    m_stream = pa_simple_new(server.c_str(), "zindrav sound bench", PA_STREAM_RECORD,
                             source.c_str(), "monitor", &spec, nullptr, &attributes, &error);
    if (!m_stream) throw std::runtime_error(std::string("cannot record: ") + pa_strerror(error));
    // Started last, since run() uses m_stream at once.
    m_reader = std::thread([this] { run(); });
}

MonitorCapture::~MonitorCapture() {
    // The flag is seen only between reads, so the join lasts until the current read returns. The
    // stream is freed after it because the reader may still be using it.
    m_stop = true;
    m_reader.join();
    pa_simple_free(m_stream);
}

void MonitorCapture::run() {
    std::vector<std::int16_t> block(block_frames * 2);
    while (!m_stop) {
        int error = 0;
        if (pa_simple_read(m_stream, block.data(), block.size() * sizeof(std::int16_t), &error) < 0)
            return;
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        // The sum of both channels spans -65536..65534, so one division averages and scales: 16384
        // and 16384 give 0.5.
        for (std::size_t f = 0; f < block_frames; ++f)
            m_samples.push_back((block[2 * f] + block[2 * f + 1]) / 65536.0f);
        m_blocks.push_back({now, m_samples.size()});
        // A late read puts frame 0 too late, so the earliest estimate is kept. At 48000 Hz, 480
        // frames read at 12 ms put it at 2 ms; 720 frames read at 15 ms put it at 0 ms, which
        // wins.
        const auto origin =
            now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                      static_cast<double>(m_samples.size()) / m_rate));
        if (!m_origin || origin < *m_origin) m_origin = origin;
    }
}

std::size_t MonitorCapture::frames() const {
    std::lock_guard lock(m_mutex);
    return m_samples.size();
}

std::size_t MonitorCapture::first_frame_read_after(Clock::time_point time) const {
    std::lock_guard lock(m_mutex);
    const auto block = std::find_if(m_blocks.begin(), m_blocks.end(),
                                    [&](const Block& b) { return b.read_at >= time; });
    if (block == m_blocks.end()) return m_samples.size();
    return block->end - block_frames;
}

std::optional<std::size_t> MonitorCapture::find_onset(std::size_t from, float threshold) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = from; i < m_samples.size(); ++i) {
        if (std::abs(m_samples[i]) > threshold) return i;
    }
    return std::nullopt;
}

MonitorCapture::Clock::time_point MonitorCapture::time_of(std::size_t frame) const {
    std::lock_guard lock(m_mutex);
    return m_origin.value_or(Clock::time_point{}) +
           std::chrono::duration_cast<Clock::duration>(
               std::chrono::duration<double>(static_cast<double>(frame) / m_rate));
}

std::vector<float> MonitorCapture::slice(std::size_t begin, std::size_t end) const {
    std::lock_guard lock(m_mutex);
    end = std::min(end, m_samples.size());
    if (begin >= end) return {};
    return std::vector<float>(m_samples.begin() + static_cast<long>(begin),
                              m_samples.begin() + static_cast<long>(end));
}

}  // namespace zindrav::bench
