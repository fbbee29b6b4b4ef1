// The sound output against real PipeWire and PulseAudio servers, each in a runtime directory of
// its own: which library carries the sound, what the server sees of the stream, and which of the
// output's threads run real-time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "common/sdl_setup.h"
#include "constant_wav.h"
#include "sound/pipewire_sink.h"
#include "sound/sdl_sink.h"
#include "sound/sound_output.h"
#include "sound/stream_identity.h"
#include "sound_server.h"
#include "waiting.h"

namespace zindrav {
namespace {

using namespace sound_server;
using std::chrono::milliseconds;

constexpr milliseconds open_limit{10'000};
constexpr milliseconds stream_limit{10'000};

// This process is the server's client, as the game is.
void use_server(const SoundServer& server) {
    for (const auto& [name, value] : server.client_environment())
        setenv(name.c_str(), value.c_str(), 1);
    unsetenv("SDL_AUDIODRIVER");
}

// With the environment set as the program sets it, and SDL as the device module sets it up, with
// the stream's names.
SoundOutput::Settings settings_with_identity() {
    SoundOutput::Settings settings;
    settings.frequency = 22050;
    settings.identity = {.app_name = "ZindraV.test backend test",
                         .icon_name = "",
                         .stream_name = "test sounds",
                         .role = "game"};
    set_stream_environment(settings.identity);
    prepare_sdl(sound_stream_hints(settings.identity));
    return settings;
}

// The stream this process plays into the server, as the pulse protocol lists it.
std::optional<Properties> own_stream(const SoundServer& server) {
    std::optional<Properties> found;
    wait_until(
        [&] {
            for (const auto& stream : server.sink_inputs()) {
                const auto id = stream.find("application.process.id");
                if (id != stream.end() && id->second == std::to_string(getpid())) found = stream;
            }
            return found.has_value();
        },
        stream_limit);
    return found;
}

std::string property(const Properties& stream, const std::string& key) {
    const auto found = stream.find(key);
    return found == stream.end() ? "(not set)" : found->second;
}

struct ThreadInfo {
    std::string name;
    int policy = 0;  // SCHED_OTHER 0, SCHED_FIFO 1, SCHED_RR 2
};

// Every thread of this process with its scheduling policy, from /proc.
std::vector<ThreadInfo> own_threads() {
    std::vector<ThreadInfo> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ThreadInfo info;
        std::ifstream(task.path() / "comm") >> info.name;
        std::ifstream stat_file(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(stat_file)), {});
        // Fields after the name, which is in parentheses and may hold spaces; policy is the 41st.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 41 && rest >> field; ++i) {
            if (i == 41) info.policy = std::stoi(field);
        }
        threads.push_back(info);
    }
    return threads;
}

bool some_thread_realtime() {
    for (const ThreadInfo& thread : own_threads()) {
        if (thread.policy == 1 || thread.policy == 2) return true;
    }
    return false;
}

struct BackendCase {
    ServerKind server;
    SoundBackend expected;
};

class SoundBackends : public ::testing::TestWithParam<BackendCase> {};

// Each server's own library carries the sound, whichever of the two answers, and the server
// names the stream as the game named it. Sounds are started while the server's thread pulls the
// mix, as the game starts them (the thread checker runs this too).
TEST_P(SoundBackends, TheServersOwnLibraryPlays) {
    SoundServer server(GetParam().server);
    server.start();
    use_server(server);
    const Bytes click = testing::constant_wav(22050, 2205, 1000);
    SoundOutput output({ByteView(click)}, settings_with_identity());
    ASSERT_TRUE(output.wait_until_open(open_limit)) << server.logs();
    EXPECT_EQ(output.backend(), GetParam().expected);
    int most_playing = 0;
    for (int i = 0; i < 200; ++i) {
        output.play(ByteView(click));
        most_playing = std::max(most_playing, output.sounds_playing());
        std::this_thread::sleep_for(milliseconds(1));
    }
    EXPECT_GT(most_playing, 1) << "the clicks did not sound together";
    EXPECT_TRUE(wait_until([&] { return output.sounds_playing() == 0; }, milliseconds(5000)))
        << "the server stopped pulling the mix";
    EXPECT_GT(output.buffer_frames(), 0);
    const auto stream = own_stream(server);
    ASSERT_TRUE(stream) << "no stream of this process in the server";
    EXPECT_EQ(property(*stream, "application.name"), "ZindraV.test backend test");
    EXPECT_EQ(property(*stream, "media.name"), "test sounds");
    EXPECT_EQ(property(*stream, "media.role"), "game");
    // pipewire-pulse marks the streams of its own clients so.
    const bool through_pulse_protocol = property(*stream, "client.api") == "pipewire-pulse";
    EXPECT_EQ(through_pulse_protocol, false);
    if (GetParam().expected == SoundBackend::pipewire) {
        EXPECT_EQ(property(*stream, "node.latency"), node_latency_for(SinkRequest{}.node_latency));
    }
}

// A server that comes up after the game started is found by a later open.
TEST_P(SoundBackends, AServerStartedLaterIsFound) {
    SoundServer server(GetParam().server);
    use_server(server);
    SoundOutput::Settings settings = settings_with_identity();
    settings.retry_interval = milliseconds(100);
    SoundOutput output({}, settings);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(output.is_open());
    server.start();
    ASSERT_TRUE(output.wait_until_open(open_limit)) << server.logs();
    EXPECT_EQ(output.backend(), GetParam().expected);
}

// A server that is there but frozen is waited for, never passed over for SDL's ALSA device; once
// it answers, its own library plays.
TEST_P(SoundBackends, AFrozenServerIsWaitedForNotPassedOver) {
    SoundServer server(GetParam().server);
    server.start();
    server.freeze();
    use_server(server);
    SoundOutput::Settings settings = settings_with_identity();
    settings.retry_interval = milliseconds(100);
    settings.open_limit = milliseconds(300);
    SoundOutput output({}, settings);
    // Several opens give up meanwhile.
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_FALSE(output.is_open())
        << "opened " << name_of(output.backend().value_or(SoundBackend::sdl));
    server.resume();
    ASSERT_TRUE(output.wait_until_open(open_limit)) << server.logs();
    EXPECT_EQ(output.backend(), GetParam().expected);
}

// The thread that feeds the server runs real-time where the desktop allows it, as it does for
// root here: PipeWire's data thread, or the pulse loop thread.
TEST_P(SoundBackends, TheFeedingThreadRunsRealTime) {
    if (geteuid() != 0) GTEST_SKIP() << "real-time scheduling needs a desktop's grant or root";
    ASSERT_FALSE(some_thread_realtime());
    SoundServer server(GetParam().server);
    server.start();
    use_server(server);
    SoundOutput output({}, settings_with_identity());
    ASSERT_TRUE(output.wait_until_open(open_limit)) << server.logs();
    EXPECT_TRUE(wait_until([] { return some_thread_realtime(); }, milliseconds(2000)));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SoundBackends,
    ::testing::Values(BackendCase{ServerKind::pipewire, SoundBackend::pipewire},
                      BackendCase{ServerKind::pulseaudio, SoundBackend::pulseaudio}),
    [](const auto& info) { return std::string(name_of(info.param.server)); });

struct FallbackCase {
    const char* name;
    bool driver_in_environment;  // else named to SDL alone, by its hint
};

// Where no server is there at all, SDL's audio plays, after both servers' libraries found none;
// SDL_AUDIODRIVER in the environment asks for SDL's driver, and then SDL's audio alone plays.
TEST(SoundBackendFallback, WithoutAServerSdlsAudioPlays) {
    const FallbackCase cases[] = {{"SDL's dummy driver as SDL's hint", false},
                                  {"SDL's dummy driver named in the environment", true}};
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string empty_runtime =
            ::testing::TempDir() + "/no-server-" + std::to_string(getpid());
        std::filesystem::create_directories(empty_runtime);
        setenv("XDG_RUNTIME_DIR", empty_runtime.c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("PIPEWIRE_REMOTE");
        unsetenv("SDL_AUDIODRIVER");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (c.driver_in_environment) setenv("SDL_AUDIODRIVER", "dummy", 1);
        {
            SoundOutput output({}, settings_with_identity());
            ASSERT_TRUE(output.wait_until_open(open_limit));
            EXPECT_EQ(output.backend(), SoundBackend::sdl);
        }
        std::filesystem::remove_all(empty_runtime);
    }
}

}  // namespace
}  // namespace zindrav
