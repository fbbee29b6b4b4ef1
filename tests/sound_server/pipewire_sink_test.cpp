// The PipeWire sink's look for the daemon before it builds anything of libpipewire: it finds a real
// daemon wherever libpipewire would connect to it, and where no socket is there it goes at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sound/pipewire_sink.h"
#include "sound_server.h"

namespace zindrav {
namespace {

using namespace sound_server;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds open_limit{10'000};

// Where libpipewire looks for the daemon, and where it reads its client configuration: a test
// names its own.
void forget_pipewire_environment() {
    for (const char* name : {"PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_CONFIG_DIR",
                             "PIPEWIRE_CONFIG_NAME", "PIPEWIRE_CONFIG_PREFIX"})
        unsetenv(name);
}

void set_or_unset(const char* name, const std::string& value) {
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
}

struct Opened {
    SinkOpening<PipewireSink> opening;
    double seconds = 0.0;
};

Opened open_sink(DeviceFeed& feed) {
    const SinkOpeningWait wait{open_limit, [](milliseconds pause) {
                                   std::this_thread::sleep_for(pause);
                                   return false;
                               }};
    const auto start = Clock::now();
    Opened opened{PipewireSink::open(SinkRequest{}, feed, wait)};
    opened.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return opened;
}

// What a daemon that was killed leaves behind: a socket file that nobody listens on.
bool make_stale_socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SocketCase {
    const char* name;
    // XDG_RUNTIME_DIR, PIPEWIRE_RUNTIME_DIR and PIPEWIRE_REMOTE; an empty one is unset.
    std::string runtime_dir;
    std::string pipewire_runtime_dir;
    std::string remote;
};

// The stream opens wherever the environment puts the daemon's socket for libpipewire, with the
// runtime folder elsewhere where that tells the places apart.
TEST(PipewireSinkDaemon, IsFoundWhereverLibpipewireLooks) {
    forget_pipewire_environment();
    SoundServer server(ServerKind::pipewire);
    server.start();
    const std::string daemon = server.runtime_dir();
    TempDir elsewhere("zindrav-elsewhere");
    const std::string link = elsewhere.path() + "/game-remote";
    ASSERT_EQ(symlink((daemon + "/pipewire-0").c_str(), link.c_str()), 0);
    const SocketCase cases[] = {
        {"the runtime folder", daemon, "", ""},
        {"PIPEWIRE_RUNTIME_DIR before the runtime folder", elsewhere.path(), daemon, ""},
        {"PIPEWIRE_REMOTE as a path", elsewhere.path(), "", daemon + "/pipewire-0"},
        {"PIPEWIRE_REMOTE as a name in the runtime folder", elsewhere.path(), "", "game-remote"},
    };
    VoiceMixer mixer;
    DeviceFeed feed(mixer);
    for (const SocketCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_or_unset("XDG_RUNTIME_DIR", c.runtime_dir);
        set_or_unset("PIPEWIRE_RUNTIME_DIR", c.pipewire_runtime_dir);
        set_or_unset("PIPEWIRE_REMOTE", c.remote);
        const Opened opened = open_sink(feed);
        EXPECT_TRUE(opened.opening.sink) << server.logs();
        EXPECT_TRUE(opened.opening.server_there);
    }
}

// The sound looks for a server once a second for as long as none answers. Where no daemon socket
// is there, an open must build nothing of libpipewire; measured against an open that has to build
// a context to find that nobody listens on the socket a killed daemon left. Rounds interleave, so
// that a loaded machine slows both alike.
TEST(PipewireSinkDaemon, WithoutASocketAnOpenCostsAFractionOfOneThatMustTry) {
    if (std::filesystem::exists("/run/pipewire/pipewire-0"))
        GTEST_SKIP() << "a system-wide PipeWire daemon listens here";
    forget_pipewire_environment();
    TempDir runtime("zindrav-no-daemon");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string socket_path = runtime.path() + "/pipewire-0";
    VoiceMixer mixer;
    DeviceFeed feed(mixer);
    // libpipewire's one-time start-up is no part of either.
    ASSERT_TRUE(make_stale_socket(socket_path));
    open_sink(feed);
    constexpr int rounds = 15;
    std::vector<double> without_socket;
    std::vector<double> stale_socket;
    for (int round = 0; round < rounds; ++round) {
        std::filesystem::remove(socket_path);
        const Opened absent = open_sink(feed);
        EXPECT_FALSE(absent.opening.sink || absent.opening.server_there);
        without_socket.push_back(absent.seconds);
        ASSERT_TRUE(make_stale_socket(socket_path));
        const Opened stale = open_sink(feed);
        EXPECT_FALSE(stale.opening.sink || stale.opening.server_there);
        stale_socket.push_back(stale.seconds);
    }
    std::printf("open, medians of %d: without a socket %.6f s, a stale socket %.6f s\n", rounds,
                median(without_socket), median(stale_socket));
    EXPECT_LT(median(without_socket) * 20, median(stale_socket));
}

}  // namespace
}  // namespace zindrav
