// The sound benchmark's model of a desktop: a real PipeWire and PulseAudio whose sink writes what
// it plays into a FIFO from the server's own thread, and whose data threads run real-time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound_server.h"

namespace zindrav::sound_server {
namespace {

using std::chrono::milliseconds;

const std::string hit = std::string(ZINDRAV_ASSETS_DIR) + "/sounds/hit.wav";

// The loudest 16-bit sample the FIFO brings within the time.
int loudest_within(int fd, milliseconds limit) {
    int loudest = 0;
    std::vector<std::int16_t> samples(4096);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t got = read(fd, samples.data(), samples.size() * sizeof(std::int16_t));
        for (ssize_t i = 0; i < got / 2; ++i) loudest = std::max(loudest, std::abs(samples[i]));
    }
    return loudest;
}

class DesktopModelTest : public testing::TestWithParam<ServerKind> {
  protected:
    TempDir m_files{"zindrav-model"};
    std::string m_fifo = m_files.path() + "/cap.fifo";
};

TEST_P(DesktopModelTest, SinkWritesWhatIsPlayedIntoItsFifo) {
    SoundServer server(GetParam(), {.real_time = false, .sink_pipe = m_fifo});
    server.start();
    const int fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Room for the seconds paplay takes, so that the server drops nothing while it runs.
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    // What the sink wrote before the sound: quiet.
    EXPECT_LT(loudest_within(fd, milliseconds(300)), 300);
    const auto played = server.run_client({"paplay", hit}, milliseconds(10'000));
    EXPECT_GT(loudest_within(fd, milliseconds(1000)), 3000) << played.output << server.logs();
    close(fd);
}

TEST_P(DesktopModelTest, DataThreadsRunRealTime) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a thread real-time scheduling here";
    SoundServer server(GetParam(), {.real_time = true, .sink_pipe = m_fifo});
    server.start();
    bool any = false;
    for (const ServerThread& t : server.threads()) {
        if (t.process == "pipewire" || t.process == "pulseaudio") any |= t.thread.real_time();
    }
    EXPECT_TRUE(any);
}

std::string server_name(const testing::TestParamInfo<ServerKind>& info) {
    return name_of(info.param);
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopModelTest,
                         testing::Values(ServerKind::pipewire, ServerKind::pulseaudio),
                         server_name);

}  // namespace
}  // namespace zindrav::sound_server
