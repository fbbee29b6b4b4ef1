#include "sink_pipe_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zindrav::bench {

namespace {

constexpr std::size_t frame_bytes = 4;
// Seconds of sound the FIFO holds, so that a server never finds it full.
constexpr int fifo_bytes = 1 << 20;
// Above the servers' own data threads (PipeWire's 88), so that a piece is read when it arrives.
constexpr int reader_priority = 89;
// Pieces arriving this long after a frame's own still date it: a late read makes a piece look
// later than its place in the sink's steady stream, never earlier.
constexpr auto dating_window = std::chrono::milliseconds(60);

}  // namespace

SinkPipeCapture::SinkPipeCapture(const std::string& fifo, int rate) : m_rate(rate) {
    m_fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) throw std::runtime_error("cannot open " + fifo + ": " + std::strerror(errno));
    fcntl(m_fd, F_SETPIPE_SZ, fifo_bytes);
    if (pipe2(m_wake, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    m_reader = std::thread([this] { run(); });
}

SinkPipeCapture::~SinkPipeCapture() {
    const char stop = 0;
    if (write(m_wake[1], &stop, 1) != 1) std::abort();
    m_reader.join();
    close(m_wake[0]);
    close(m_wake[1]);
    close(m_fd);
}

void SinkPipeCapture::run() {
    const sched_param param{reader_priority};
    m_real_time = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    std::vector<std::uint8_t> buffer(fifo_bytes);
    std::size_t carried = 0;  // bytes of a frame split between two reads
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        const ssize_t got = read(m_fd, buffer.data() + carried, buffer.size() - carried);
        const auto now = Clock::now();
        if (got <= 0) continue;
        const std::size_t bytes = carried + static_cast<std::size_t>(got);
        const std::size_t whole = bytes / frame_bytes;
        std::lock_guard lock(m_mutex);
        m_arrivals.push_back({now, m_samples.size()});
        for (std::size_t f = 0; f < whole; ++f) {
            std::int16_t left;
            std::int16_t right;
            std::memcpy(&left, &buffer[f * frame_bytes], 2);
            std::memcpy(&right, &buffer[f * frame_bytes + 2], 2);
            m_samples.push_back((left + right) / 65536.0f);
        }
        carried = bytes - whole * frame_bytes;
        std::memmove(buffer.data(), buffer.data() + whole * frame_bytes, carried);
    }
}

std::size_t SinkPipeCapture::frames() const {
    std::lock_guard lock(m_mutex);
    return m_samples.size();
}

std::size_t SinkPipeCapture::first_frame_arrived_after(Clock::time_point time) const {
    std::lock_guard lock(m_mutex);
    const auto arrival = std::find_if(m_arrivals.begin(), m_arrivals.end(),
                                      [&](const Arrival& a) { return a.at >= time; });
    return arrival == m_arrivals.end() ? m_samples.size() : arrival->begin;
}

std::optional<std::size_t> SinkPipeCapture::find_onset(std::size_t from, float threshold) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = from; i < m_samples.size(); ++i) {
        if (std::abs(m_samples[i]) > threshold) return i;
    }
    return std::nullopt;
}

// A frame is dated as a sound card would play it: by the piece that brought it and by those that
// followed soon after, each moved by the frames between at the sink's rate; the earliest is the
// one read at once. A sink that stopped meanwhile only makes the later pieces later.
SinkPipeCapture::Clock::time_point SinkPipeCapture::time_of(std::size_t frame) const {
    std::lock_guard lock(m_mutex);
    auto piece = std::upper_bound(m_arrivals.begin(), m_arrivals.end(), frame,
                                  [](std::size_t f, const Arrival& a) { return f < a.begin; });
    if (piece == m_arrivals.begin()) return Clock::time_point{};
    --piece;
    const auto until = piece->at + dating_window;
    auto best = Clock::time_point::max();
    for (auto later = piece; later != m_arrivals.end() && later->at <= until; ++later) {
        const double ahead = static_cast<double>(later->begin) - static_cast<double>(frame);
        best = std::min(best, later->at - std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(ahead / m_rate)));
    }
    return best;
}

std::size_t SinkPipeCapture::median_piece_frames(std::size_t begin, std::size_t end) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i + 1 < m_arrivals.size(); ++i) {
        if (m_arrivals[i].begin >= begin && m_arrivals[i].begin < end)
            sizes.push_back(m_arrivals[i + 1].begin - m_arrivals[i].begin);
    }
    if (sizes.empty()) return 0;
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2),
                     sizes.end());
    return sizes[sizes.size() / 2];
}

std::vector<float> SinkPipeCapture::slice(std::size_t begin, std::size_t end) const {
    std::lock_guard lock(m_mutex);
    end = std::min(end, m_samples.size());
    if (begin >= end) return {};
    return std::vector<float>(m_samples.begin() + static_cast<long>(begin),
                              m_samples.begin() + static_cast<long>(end));
}

}  // namespace zindrav::bench
