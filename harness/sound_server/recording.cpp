#include "recording.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "sound_server.h"

namespace zindrav::sound_server {

namespace {

constexpr std::size_t bytes_per_frame = 4;
constexpr std::chrono::milliseconds start_limit{10'000};

}  // namespace

MonitorRecording::MonitorRecording(const SoundServer& server)
    : m_dir("zindrav-recording"),
      m_path(m_dir.path() + "/monitor.raw"),
      m_rate(SoundServer::sink_rate) {
    Environment env = server.client_environment();
    env.emplace_back("LC_ALL", "C");
    // Small fragments, so that what is played shows up in the file within milliseconds.
    m_parec = std::make_unique<ChildProcess>(
        std::vector<std::string>{"parec", "-d", std::string(SoundServer::sink_name) + ".monitor",
                                 "--raw", "--format=s16le", "--rate=" + std::to_string(m_rate),
                                 "--channels=2", "--latency-msec=10", "--verbose"},
        env, log_path(), m_path);
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    while (log().find("Stream successfully created") == std::string::npos) {
        if (!m_parec->alive() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("parec did not start recording: " + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An idle PulseAudio null sink renders in blocks of 2 s, and its monitor would show the first
    // samples that late; after a suspend and resume it renders at the latency asked for above.
    // PipeWire's graph renders in its cycles anyway, and a suspend there unlinks the native
    // streams already playing into the sink.
    if (server.kind() != ServerKind::pulseaudio) return;
    for (const char* suspended : {"1", "0"}) {
        server.run_client({"pactl", "suspend-sink", SoundServer::sink_name, suspended},
                          std::chrono::milliseconds(2000));
    }
}

std::string MonitorRecording::log_path() const { return m_dir.path() + "/parec.log"; }

std::string MonitorRecording::log() const {
    std::ifstream in(log_path());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

MonitorRecording::~MonitorRecording() = default;

std::size_t MonitorRecording::frames() const {
    struct stat info;
    if (stat(m_path.c_str(), &info) != 0) return 0;
    return static_cast<std::size_t>(info.st_size) / bytes_per_frame;
}

std::vector<float> MonitorRecording::mono() const {
    std::ifstream in(m_path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::size_t count = bytes.size() / bytes_per_frame;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t pair[2];
        std::memcpy(pair, bytes.data() + i * bytes_per_frame, sizeof pair);
        samples[i] = (static_cast<float>(pair[0]) + static_cast<float>(pair[1])) / 65536.0f;
    }
    return samples;
}

}  // namespace zindrav::sound_server
