// Key-to-sound latency and gaps through a real PipeWire and PulseAudio with every core kept busy:
// the game's SoundOutput at each buffer size beside a minimal SDL2_mixer program with 512 frames,
// in interleaved rounds of the same run. Latency runs from the play call to the sound's onset in
// the sink's monitor (recorded here, so it includes the capture's latency, the same for all:
// compare the ratios); gaps are quiet stretches and jumps inside a steady 1 s tone.
//   bench_sound_server GAME_PLAYER REFERENCE [--rounds N] [--clicks N] [--tones N]
//                      [--frames 512,1024] [--load N] [--servers pipewire,pulseaudio]
#include <unistd.h>
#include <algorithm>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "common/command_options.h"
#include "cpu_load.h"
#include "monitor_capture.h"
#include "player_process.h"
#include "sound_server.h"
#include "stats.h"

using namespace zindrav::bench;
using std::chrono::milliseconds;
using zindrav::sound_server::ServerKind;
using zindrav::sound_server::SoundServer;

namespace {

constexpr int tone_rate = 44100;
constexpr double tone_seconds = 1.0;
constexpr double fade_seconds = 0.005;
constexpr float onset_threshold = 0.02f;
// Quiet inside the tone: a sine of amplitude 0.5 dips below this only for a sample at a crossing.
constexpr float quiet_level = 0.01f;
// The steepest step of that sine at 48 kHz is 0.03; a splice or a cut makes a larger one.
constexpr float jump_level = 0.1f;
constexpr int capture_rate = SoundServer::sink_rate;

struct Options {
    std::string game_player;
    std::string reference;
    int rounds = 4;
    int clicks = 8;
    int tones = 5;
    int load = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    // Buffer frames of the game's output, each with the device rate after an @ when not 44.1 kHz.
    std::vector<std::string> frames;
    std::vector<ServerKind> servers;
};

struct Candidate {
    std::string name;
    std::string key;  // for the RESULT lines
    std::vector<std::string> argv;
};

struct ToneResult {
    int gaps = 0;
    double gap_ms = 0.0;
    int jumps = 0;
    double stretch_ms = 0.0;
    bool clean() const { return gaps == 0 && jumps == 0; }
};

struct Figures {
    std::vector<double> latency_ms;
    std::vector<ToneResult> tones;
    int failed_runs = 0;
    int lost_sounds = 0;
};

void put_le(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 440 Hz sine at half scale, 44.1 kHz 16-bit stereo, with 5 ms fades so that it starts and
// ends without a click.
void write_tone(const std::string& path) {
    const int frames = static_cast<int>(tone_rate * tone_seconds);
    const int fade = static_cast<int>(tone_rate * fade_seconds);
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    put_le(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, 2, 2);
    put_le(out, tone_rate, 4);
    put_le(out, tone_rate * 4, 4);
    put_le(out, 4, 2);
    put_le(out, 16, 2);
    out.write("data", 4);
    put_le(out, data_bytes, 4);
    for (int i = 0; i < frames; ++i) {
        const int edge = std::min(i, frames - 1 - i);
        const double gain =
            edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
        const double x = 0.5 * gain * std::sin(2.0 * std::numbers::pi * 440.0 * i / tone_rate);
        const auto sample = static_cast<std::int16_t>(std::lround(x * 32767.0));
        put_le(out, static_cast<std::uint16_t>(sample), 2);
        put_le(out, static_cast<std::uint16_t>(sample), 2);
    }
}

ToneResult judge_tone(const std::vector<float>& heard) {
    ToneResult result;
    std::size_t end = heard.size();
    while (end > 0 && std::abs(heard[end - 1]) <= quiet_level) --end;
    const std::size_t expected = static_cast<std::size_t>(capture_rate * tone_seconds);
    result.stretch_ms =
        (static_cast<double>(end) - static_cast<double>(expected)) * 1000.0 / capture_rate;
    const std::size_t fade = static_cast<std::size_t>(capture_rate * fade_seconds * 2);
    const std::size_t min_gap = capture_rate / 1000;
    std::size_t quiet_run = 0;
    std::size_t last_jump = 0;
    for (std::size_t i = fade; i + fade < end; ++i) {
        if (std::abs(heard[i]) < quiet_level) {
            ++quiet_run;
        } else {
            if (quiet_run >= min_gap) {
                ++result.gaps;
                result.gap_ms += quiet_run * 1000.0 / capture_rate;
            }
            quiet_run = 0;
        }
        if (std::abs(heard[i] - heard[i - 1]) > jump_level && i - last_jump > min_gap) {
            ++result.jumps;
            last_jump = i;
        }
    }
    return result;
}

using Clock = MonitorCapture::Clock;

Clock::time_point parse_time(const std::string& line) {
    return Clock::time_point(std::chrono::nanoseconds(std::stoll(line)));
}

// Plays sound `index` and returns when the call began and where its onset lies in the capture.
std::optional<std::pair<Clock::time_point, std::size_t>> play_and_find(PlayerProcess& player,
                                                                       MonitorCapture& capture,
                                                                       int index) {
    player.send("play " + std::to_string(index));
    const auto answer = player.read_line(milliseconds(2000));
    if (!answer) return std::nullopt;
    const auto start = parse_time(*answer);
    const auto deadline = Clock::now() + milliseconds(1500);
    const std::size_t from = capture.first_frame_read_after(start);
    while (Clock::now() < deadline) {
        if (const auto onset = capture.find_onset(from, onset_threshold))
            return std::make_pair(start, *onset);
        std::this_thread::sleep_for(milliseconds(2));
    }
    return std::nullopt;
}

void run_candidate(const Candidate& candidate, const SoundServer& server, const Options& options,
                   std::mt19937& random, Figures& figures) {
    const std::string address = "unix:" + server.runtime_dir() + "/pulse/native";
    MonitorCapture capture(address, std::string(SoundServer::sink_name) + ".monitor", capture_rate);
    PlayerProcess player(candidate.argv);
    const auto ready = player.read_line(milliseconds(15'000));
    if (!ready || ready->rfind("ready", 0) != 0) {
        ++figures.failed_runs;
        return;
    }
    std::uniform_int_distribution<int> pause_ms(250, 400);
    const auto pause = [&] { std::this_thread::sleep_for(milliseconds(pause_ms(random))); };
    // Not counted: a server may link a new stream to the sink a moment after it exists.
    play_and_find(player, capture, 0);
    std::vector<std::pair<Clock::time_point, std::size_t>> clicks;
    for (int i = 0; i < options.clicks; ++i) {
        pause();
        if (const auto found = play_and_find(player, capture, 0)) {
            clicks.push_back(*found);
        } else {
            ++figures.lost_sounds;
        }
    }
    const std::size_t tone_frames = static_cast<std::size_t>(capture_rate * tone_seconds);
    for (int i = 0; i < options.tones; ++i) {
        pause();
        const auto found = play_and_find(player, capture, 1);
        if (!found) {
            ++figures.lost_sounds;
            continue;
        }
        // The tone and room for what gaps add to it, then enough quiet to see it has ended.
        const std::size_t until = found->second + tone_frames + capture_rate / 2;
        const auto deadline = Clock::now() + milliseconds(4000);
        while (capture.frames() < until && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(10));
        figures.tones.push_back(judge_tone(capture.slice(found->second, until)));
    }
    player.finish(milliseconds(3000));
    // The capture's clock is best known at the end, from its earliest block.
    for (const auto& [start, onset] : clicks)
        figures.latency_ms.push_back(millis(capture.time_of(onset) - start));
}

std::string percent(int part, std::size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f %% (%d/%zu)", whole ? 100.0 * part / whole : 0.0, part,
                  whole);
    return text;
}

void report(ServerKind kind, const std::vector<Candidate>& candidates,
            const std::map<std::string, Figures>& figures, int load) {
    const double reference = median(figures.at(candidates.front().name).latency_ms);
    std::printf("\n%s, %d spinning processes\n", name_of(kind), load);
    std::printf("  %-26s %9s %9s %7s  %-16s %-16s %8s %8s %5s\n", "player", "latency", "p90",
                "ratio", "tones with gaps", "with quiet gaps", "gap ms", "stretch", "lost");
    for (const Candidate& candidate : candidates) {
        const Figures& f = figures.at(candidate.name);
        int gapped = 0;
        int quiet = 0;
        std::vector<double> gap_ms;
        std::vector<double> stretch;
        for (const ToneResult& tone : f.tones) {
            gapped += tone.clean() ? 0 : 1;
            quiet += tone.gaps > 0 ? 1 : 0;
            gap_ms.push_back(tone.gap_ms);
            stretch.push_back(tone.stretch_ms);
        }
        const double latency = median(f.latency_ms);
        std::printf("  %-26s %6.1f ms %6.1f ms %6.2fx  %-16s %-16s %5.1f ms %5.1f ms %5d\n",
                    candidate.name.c_str(), latency, percentile(f.latency_ms, 90),
                    reference > 0 ? latency / reference : 0.0,
                    percent(gapped, f.tones.size()).c_str(), percent(quiet, f.tones.size()).c_str(),
                    mean(gap_ms), maximum(stretch), f.lost_sounds);
        if (f.failed_runs) std::printf("    %d runs could not open the device\n", f.failed_runs);
    }
    for (const Candidate& candidate : candidates) {
        const Figures& f = figures.at(candidate.name);
        int gapped = 0;
        for (const ToneResult& tone : f.tones) gapped += tone.clean() ? 0 : 1;
        std::printf(
            "RESULT sound_server=%s player=%s latency_ms=%.2f ratio=%.3f gap_rate=%.3f "
            "samples=%zu tones=%zu\n",
            name_of(kind), candidate.key.c_str(), median(f.latency_ms),
            reference > 0 ? median(f.latency_ms) / reference : 0.0,
            f.tones.empty() ? 0.0 : static_cast<double>(gapped) / f.tones.size(),
            f.latency_ms.size(), f.tones.size());
    }
    std::fflush(stdout);
}

std::vector<std::string> parse_list(const std::string& text) {
    std::vector<std::string> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) values.push_back(item);
    return values;
}

constexpr const char* usage =
    "bench_sound_server GAME_PLAYER REFERENCE [--rounds N] [--clicks N] [--tones N] "
    "[--frames 256@22050,512,1024] [--load N] [--servers pipewire,pulseaudio]";

Options parse(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    }
    Options options;
    options.game_player = argv[1];
    options.reference = argv[2];
    // 512 frames at 22.05 kHz is how the game plays its own sounds; 256 is what it used to ask.
    std::string frames = "512@22050,256@22050,512,1024";
    std::string servers = "pipewire,pulseaudio";
    zindrav::read_options_or_exit(argc, argv, 3,
                                  {{"--rounds", &options.rounds},
                                   {"--clicks", &options.clicks},
                                   {"--tones", &options.tones},
                                   {"--load", &options.load},
                                   {"--frames", &frames},
                                   {"--servers", &servers}},
                                  usage);
    options.frames = parse_list(frames);
    options.servers.clear();
    if (servers.find("pipewire") != std::string::npos)
        options.servers.push_back(ServerKind::pipewire);
    if (servers.find("pulseaudio") != std::string::npos)
        options.servers.push_back(ServerKind::pulseaudio);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // SDL picks its pulse backend on both servers, as on a desktop.
    unsetenv("SDL_AUDIODRIVER");
    zindrav::sound_server::TempDir files("zindrav-sound-bench");
    const std::string tone = files.path() + "/tone.wav";
    write_tone(tone);
    const std::string hit = std::string(ZINDRAV_ASSETS_DIR) + "/sounds/hit.wav";

    std::vector<Candidate> candidates = {
        {"SDL2_mixer 512 (reference)", "mixer_512", {options.reference, hit, tone}}};
    for (const std::string& frames : options.frames) {
        std::string id = frames;
        std::replace(id.begin(), id.end(), '@', '_');
        candidates.push_back(
            {"game " + frames, "game_" + id, {options.game_player, frames, hit, tone}});
    }

    std::mt19937 random(10);
    for (ServerKind kind : options.servers) {
        SoundServer server(kind);
        server.start();
        for (const auto& [name, value] : server.client_environment())
            setenv(name.c_str(), value.c_str(), 1);
        std::map<std::string, Figures> figures;
        // Started before any thread of this process exists; stopped with the server.
        CpuLoad load(options.load);
        for (int round = 0; round < options.rounds; ++round) {
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                const Candidate& candidate = candidates[(i + round) % candidates.size()];
                std::fprintf(stderr, "%s round %d: %s\n", name_of(kind), round + 1,
                             candidate.name.c_str());
                run_candidate(candidate, server, options, random, figures[candidate.name]);
            }
        }
        load.stop();
        report(kind, candidates, figures, options.load);
    }
    return 0;
}
