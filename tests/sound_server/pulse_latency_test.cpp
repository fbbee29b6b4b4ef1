// PULSE_LATENCY_MSEC against a real PulseAudio: libpulse takes it over what the game asks for, so a
// player's value still sets the stream's latency, while one far beyond what a player could mean
// must not queue tens of seconds ahead of the first sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "sound/pulse_sink.h"
#include "sound_server.h"
#include "waiting.h"

namespace zindrav {
namespace {

using namespace sound_server;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The microseconds after the first `label` from `from` on; none where either is missing.
std::optional<microseconds> usec_after(const std::string& text, const std::string& label,
                                       std::size_t from) {
    if (from == std::string::npos) return std::nullopt;
    const auto at = text.find(label, from);
    if (at == std::string::npos) return std::nullopt;
    return microseconds(std::stoll(text.substr(at + label.size())));
}

// How long a sound written now waits: what the server holds queued of this process's stream, then
// the sink's latency, which the stream chose. None before the stream shows.
std::optional<microseconds> stream_latency_now(const SoundServer& server) {
    const std::string inputs =
        server.run_client({"pactl", "list", "sink-inputs"}, query_limit).output;
    const auto own = inputs.find("application.process.id = \"" + std::to_string(getpid()) + "\"");
    if (own == std::string::npos) return std::nullopt;
    const auto queued = usec_after(inputs, "Buffer Latency: ", inputs.rfind("Sink Input #", own));
    const std::string sinks = server.run_client({"pactl", "list", "sinks"}, query_limit).output;
    const auto configured = usec_after(sinks, ", configured ",
                                       sinks.find(std::string("Name: ") + SoundServer::sink_name));
    if (!queued || !configured) return std::nullopt;
    return *queued + *configured;
}

// The most over a few looks, once the stream has filled its queue: the queue falls by a request's
// worth between the server's requests.
std::optional<microseconds> stream_latency(const SoundServer& server) {
    if (!wait_until([&] { return stream_latency_now(server).has_value(); }, start_limit))
        return std::nullopt;
    std::this_thread::sleep_for(milliseconds(100));
    microseconds most{0};
    for (int look = 0; look < 6; ++look) {
        most = std::max(most, stream_latency_now(server).value_or(microseconds(0)));
        std::this_thread::sleep_for(milliseconds(50));
    }
    return most;
}

constexpr microseconds game_own = SinkRequest{}.target_length;
constexpr microseconds bound = PulseSink::longest_latency;

struct LatencyCase {
    const char* name;
    const char* value;  // nullptr: unset
    microseconds expected;
};

// Each case opens a stream as the game does, and its latency must come to the expected one within
// a quarter: the game's own 12 ms, the player's 30 ms and the bound's 500 ms lie far apart, and
// the value taken as it is came to 47 s.
TEST(PulseLatencyVariable, IsTakenUpToTheBoundAndIgnoredWhereLibpulseIgnoresIt) {
    const LatencyCase cases[] = {
        {"unset", nullptr, game_own},
        {"a player's short latency", "30", milliseconds(30)},
        {"the bound itself", "500", bound},
        {"far beyond what a player could mean", "100000", bound},
        {"the same in hexadecimal, which libpulse reads too", "0x186A0", bound},
        {"negative, which libpulse ignores", "-100000", game_own},
        {"a leading space, which libpulse refuses", " 100000", game_own},
        {"not a number", "long", game_own},
        {"a unit after the number", "100000ms", game_own},
        {"zero", "0", game_own},
        {"beyond 32 bits", "4294967296", game_own},
    };
    SoundServer server(ServerKind::pulseaudio);
    server.start();
    for (const auto& [name, value] : server.client_environment())
        setenv(name.c_str(), value.c_str(), 1);
    VoiceMixer mixer;
    DeviceFeed feed(mixer);
    SinkRequest request;
    // The rate of most of the game's sounds, which it opens its stream at.
    request.frequency = 22050;
    const SinkOpeningWait wait{start_limit, [](milliseconds pause) {
                                   std::this_thread::sleep_for(pause);
                                   return false;
                               }};
    for (const LatencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            setenv("PULSE_LATENCY_MSEC", c.value, 1);
        else
            unsetenv("PULSE_LATENCY_MSEC");
        const SinkOpening<PulseSink> opening = PulseSink::open(request, feed, wait);
        ASSERT_TRUE(opening.sink) << server.logs();
        const auto latency = stream_latency(server);
        ASSERT_TRUE(latency) << "the stream never showed in the server";
        EXPECT_GE(*latency, c.expected * 3 / 4) << latency->count() << " us";
        EXPECT_LE(*latency, c.expected * 5 / 4) << latency->count() << " us";
    }
}

}  // namespace
}  // namespace zindrav
