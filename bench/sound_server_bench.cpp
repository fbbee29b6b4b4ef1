// Key-to-sound latency and holes through a real PipeWire and PulseAudio, idle and with every core
// kept busy: the game's SoundOutput as it ships beside a minimal SDL2_mixer program with 512
// frames, in interleaved rounds of the same run. The servers run as on a desktop, their data
// threads real-time, and their sink writes what it plays into a FIFO from the server's own thread:
// latency runs from the play call to where the sound's first sample lies in the sink's steady
// stream, holes are quiet stretches and jumps inside a steady 1 s tone as the sink received it.
//   bench_sound_server GAME_PLAYER REFERENCE [--rounds N] [--clicks N] [--tones N]
//                      [--players shipped,512@22050:sdl] [--loads 0,8] [--short-cycle 1]
//                      [--servers pipewire,pulseaudio]
#include <unistd.h>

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
#include "player_process.h"
#include "sink_pipe_capture.h"
#include "sound_server.h"
#include "stats.h"
#include "thread_schedule.h"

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
// Quiet recorded after a tone's end, to see that it has ended.
constexpr double tail_seconds = 0.1;

// What else the machine does while the players play: spinning processes, and another stream that
// asks the server for a short cycle.
struct Condition {
    std::string name;
    int load = 0;
    bool short_cycle_stream = false;
};

struct Options {
    std::string game_player;
    std::string reference;
    int rounds = 4;
    int clicks = 2;
    int tones = 10;
    // Spinning processes of each condition: idle, then every core busy; then, when asked, idle
    // beside a stream of silence that asks for 2 ms.
    std::vector<Condition> conditions;
    // The game player's configurations (see game_player.cpp).
    std::vector<std::string> players;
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
    std::string backend;
    std::string real_time_threads;    // of the player, as seen once it was ready
    std::vector<double> sink_pieces;  // frames the sink wrote at a time, a median for each run

    int holed() const {
        return static_cast<int>(std::count_if(tones.begin(), tones.end(),
                                              [](const ToneResult& t) { return !t.clean(); }));
    }
    double gap_rate() const {
        return tones.empty() ? 0.0
                             : static_cast<double>(holed()) / static_cast<double>(tones.size());
    }
};

// One line of the closing table.
struct Row {
    std::string server;
    std::string cpu;
    std::string player;
    Figures figures;
    double reference_ms = 0.0;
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

using Clock = SinkPipeCapture::Clock;

Clock::time_point parse_time(const std::string& line) {
    return Clock::time_point(std::chrono::nanoseconds(std::stoll(line)));
}

// Plays sound `index` and returns when the call began and where its onset lies in the capture.
std::optional<std::pair<Clock::time_point, std::size_t>> play_and_find(PlayerProcess& player,
                                                                       SinkPipeCapture& capture,
                                                                       int index) {
    player.send("play " + std::to_string(index));
    const auto answer = player.read_line(milliseconds(2000));
    if (!answer) return std::nullopt;
    const auto start = parse_time(*answer);
    const auto deadline = Clock::now() + milliseconds(1500);
    const std::size_t from = capture.first_frame_arrived_after(start);
    while (Clock::now() < deadline) {
        if (const auto onset = capture.find_onset(from, onset_threshold))
            return std::make_pair(start, *onset);
        std::this_thread::sleep_for(milliseconds(2));
    }
    return std::nullopt;
}

std::string real_time_threads(pid_t pid) {
    std::string names;
    for (const auto& thread : zindrav::sound_server::threads_of(pid)) {
        if (thread.real_time()) names += (names.empty() ? "" : ", ") + thread.describe();
    }
    return names.empty() ? "none" : names;
}

void run_candidate(const Candidate& candidate, SinkPipeCapture& capture, const Options& options,
                   std::mt19937& random, Figures& figures) {
    PlayerProcess player(candidate.argv);
    const auto ready = player.read_line(milliseconds(15'000));
    if (!ready || ready->rfind("ready", 0) != 0) {
        ++figures.failed_runs;
        return;
    }
    std::istringstream words(*ready);
    std::string word;
    int frames = 0;
    words >> word >> frames >> figures.backend;
    figures.real_time_threads = real_time_threads(player.pid());
    // The pause before each sound, so that sounds start at every place of the server's cycle.
    std::uniform_int_distribution<int> pause_ms(100, 200);
    const auto pause = [&] { std::this_thread::sleep_for(milliseconds(pause_ms(random))); };
    // Not counted: a server may link a new stream to the sink a moment after it exists.
    play_and_find(player, capture, 0);
    const std::size_t first_frame = capture.frames();
    std::vector<std::pair<Clock::time_point, std::size_t>> onsets;
    for (int i = 0; i < options.clicks; ++i) {
        pause();
        if (const auto found = play_and_find(player, capture, 0)) {
            onsets.push_back(*found);
        } else {
            ++figures.lost_sounds;
        }
    }
    const std::size_t tone_frames = static_cast<std::size_t>(capture_rate * tone_seconds);
    const std::size_t tail_frames = static_cast<std::size_t>(capture_rate * tail_seconds);
    for (int i = 0; i < options.tones; ++i) {
        pause();
        const auto found = play_and_find(player, capture, 1);
        if (!found) {
            ++figures.lost_sounds;
            continue;
        }
        onsets.push_back(*found);
        const std::size_t until = found->second + tone_frames + tail_frames;
        const auto deadline = Clock::now() + milliseconds(4000);
        while (capture.frames() < until && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(10));
        figures.tones.push_back(judge_tone(capture.slice(found->second, until)));
    }
    figures.sink_pieces.push_back(
        static_cast<double>(capture.median_piece_frames(first_frame, capture.frames())));
    player.finish(milliseconds(3000));
    for (const auto& [start, onset] : onsets)
        figures.latency_ms.push_back(millis(capture.time_of(onset) - start));
}

std::string percent(int part, std::size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f %% (%d/%zu)", whole ? 100.0 * part / whole : 0.0, part,
                  whole);
    return text;
}

void report(ServerKind kind, const Condition& condition, const std::vector<Candidate>& candidates,
            const std::map<std::string, Figures>& figures, std::vector<Row>& rows) {
    const double reference = median(figures.at(candidates.front().name).latency_ms);
    std::printf("\n%s, %s (%d spinning processes%s)\n", name_of(kind), condition.name.c_str(),
                condition.load,
                condition.short_cycle_stream ? ", a stream asking for a short cycle" : "");
    std::printf("  %-26s %-10s %9s %9s %7s  %-16s %-16s %8s %8s %5s\n", "player", "backend",
                "latency", "p90", "ratio", "tones with gaps", "with quiet gaps", "gap ms",
                "stretch", "lost");
    for (const Candidate& candidate : candidates) {
        const Figures& f = figures.at(candidate.name);
        int quiet = 0;
        std::vector<double> gap_ms;
        std::vector<double> stretch;
        for (const ToneResult& tone : f.tones) {
            quiet += tone.gaps > 0 ? 1 : 0;
            gap_ms.push_back(tone.gap_ms);
            stretch.push_back(tone.stretch_ms);
        }
        const double latency = median(f.latency_ms);
        std::printf(
            "  %-26s %-10s %6.1f ms %6.1f ms %6.2fx  %-16s %-16s %5.1f ms %5.1f ms %5d\n",
            candidate.name.c_str(), f.backend.c_str(), latency, percentile(f.latency_ms, 90),
            reference > 0 ? latency / reference : 0.0, percent(f.holed(), f.tones.size()).c_str(),
            percent(quiet, f.tones.size()).c_str(), mean(gap_ms), maximum(stretch), f.lost_sounds);
        std::printf("    its real-time threads: %s; the sink wrote %.0f frames at a time\n",
                    f.real_time_threads.c_str(), median(f.sink_pieces));
        if (f.failed_runs) std::printf("    %d runs could not open the device\n", f.failed_runs);
    }
    for (const Candidate& candidate : candidates) {
        const Figures& f = figures.at(candidate.name);
        const double latency = median(f.latency_ms);
        std::printf(
            "RESULT sound_server=%s player=%s latency_ms=%.2f ratio=%.3f gap_rate=%.3f tones=%zu "
            "cpu=%s samples=%zu lost=%d backend=%s sink_frames=%.0f\n",
            name_of(kind), candidate.key.c_str(), latency,
            reference > 0 ? latency / reference : 0.0, f.gap_rate(), f.tones.size(),
            condition.name.c_str(), f.latency_ms.size(), f.lost_sounds, f.backend.c_str(),
            median(f.sink_pieces));
        rows.push_back({name_of(kind), condition.name, candidate.key, f, reference});
    }
    std::fflush(stdout);
}

// The figures of the whole run as the table of docs/performance.md: a line for each server and
// player, the conditions side by side.
void print_table(const std::vector<Row>& rows) {
    std::vector<std::string> conditions;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Row& row : rows) {
        if (std::find(conditions.begin(), conditions.end(), row.cpu) == conditions.end())
            conditions.push_back(row.cpu);
        const std::pair<std::string, std::string> line{row.server, row.player};
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    std::printf("\n| server | player | backend |");
    for (const std::string& cpu : conditions)
        std::printf(" %s: latency (ratio) | %s: tones with holes |", cpu.c_str(), cpu.c_str());
    std::printf("\n|---|---|---|");
    for (std::size_t i = 0; i < conditions.size(); ++i) std::printf("---|---|");
    std::printf("\n");
    for (const auto& [server, player] : lines) {
        std::string backend;
        std::string cells;
        for (const std::string& cpu : conditions) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.server == server && r.player == player && r.cpu == cpu;
            });
            if (row == rows.end()) {
                cells += " | |";
                continue;
            }
            const Figures& f = row->figures;
            const double latency = median(f.latency_ms);
            char cell[96];
            std::snprintf(
                cell, sizeof cell, " %.1f ms (%.2f) | %d/%zu%s |", latency,
                row->reference_ms > 0 ? latency / row->reference_ms : 0.0, f.holed(),
                f.tones.size(),
                f.lost_sounds ? (", " + std::to_string(f.lost_sounds) + " lost").c_str() : "");
            cells += cell;
            if (backend.empty()) backend = f.backend;
        }
        std::printf("| %s | %s | %s |%s\n", server.c_str(), player.c_str(), backend.c_str(),
                    cells.c_str());
    }
}

std::string server_version(ServerKind kind) {
    const std::vector<std::string> argv = kind == ServerKind::pipewire
                                              ? std::vector<std::string>{"pipewire", "--version"}
                                              : std::vector<std::string>{"pulseaudio", "--version"};
    std::string text = zindrav::sound_server::run_command(argv, {}, milliseconds(2000)).output;
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// What ran real-time in the server's processes, and what did not.
void print_threads(const SoundServer& server, const SinkPipeCapture& capture) {
    std::string real_time;
    int others = 0;
    for (const auto& [process, thread] : server.threads()) {
        if (!thread.real_time()) {
            ++others;
            continue;
        }
        real_time += (real_time.empty() ? "" : ", ") + process + "/" + thread.describe();
    }
    std::printf("server threads real-time: %s; %d others not\n",
                real_time.empty() ? "none" : real_time.c_str(), others);
    std::printf("the sink's FIFO read from a %s thread\n",
                capture.reads_real_time() ? "real-time (FIFO 89)" : "normal (real-time refused)");
}

std::vector<std::string> parse_list(const std::string& text) {
    std::vector<std::string> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) values.push_back(item);
    return values;
}

constexpr const char* usage =
    "bench_sound_server GAME_PLAYER REFERENCE [--rounds N] [--clicks N] [--tones N] "
    "[--players shipped,512@22050:sdl] [--loads 0,8] [--short-cycle 1] "
    "[--servers pipewire,pulseaudio]";

Options parse(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    }
    Options options;
    options.game_player = argv[1];
    options.reference = argv[2];
    std::string players = "shipped";
    std::string loads = "0," + std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
    std::string servers = "pipewire,pulseaudio";
    int short_cycle = 0;
    zindrav::read_options_or_exit(argc, argv, 3,
                                  {{"--rounds", &options.rounds},
                                   {"--clicks", &options.clicks},
                                   {"--tones", &options.tones},
                                   {"--loads", &loads},
                                   {"--players", &players},
                                   {"--short-cycle", &short_cycle},
                                   {"--servers", &servers}},
                                  usage);
    options.players = parse_list(players);
    for (const std::string& load : parse_list(loads)) {
        const int spinning = std::stoi(load);
        options.conditions.push_back({spinning == 0 ? "idle" : "busy", spinning, false});
    }
    if (short_cycle) options.conditions.push_back({"short-cycle", 0, true});
    if (servers.find("pipewire") != std::string::npos)
        options.servers.push_back(ServerKind::pipewire);
    if (servers.find("pulseaudio") != std::string::npos)
        options.servers.push_back(ServerKind::pulseaudio);
    return options;
}

void run(const Options& options);

// Silence, 8-bit mono at 48 kHz, long enough for a condition's rounds.
void write_silence(const std::string& path, int seconds) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(capture_rate) * seconds;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put_le(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, 1, 2);
    put_le(out, capture_rate, 4);
    put_le(out, capture_rate, 4);
    put_le(out, 1, 2);
    put_le(out, 8, 2);
    out.write("data", 4);
    put_le(out, bytes, 4);
    const std::vector<char> quiet(bytes, static_cast<char>(128));
    out.write(quiet.data(), static_cast<std::streamsize>(quiet.size()));
}

// Silence played beside the players by a stream that asks for a short cycle: on PipeWire a native
// one asking for 64 frames (1.3 ms), on PulseAudio a client asking for 2 ms.
std::unique_ptr<zindrav::sound_server::ChildProcess> short_cycle_stream(const SoundServer& server,
                                                                        const Condition& condition,
                                                                        const std::string& dir) {
    if (!condition.short_cycle_stream) return nullptr;
    const std::string silence = dir + "/silence.wav";
    write_silence(silence, 300);
    const std::vector<std::string> argv =
        server.kind() == ServerKind::pipewire
            ? std::vector<std::string>{"pw-cat", "--playback", "--latency=64", silence}
            : std::vector<std::string>{"pacat", "--playback", "--latency-msec=2", "/dev/zero"};
    return std::make_unique<zindrav::sound_server::ChildProcess>(argv, server.client_environment(),
                                                                 dir + "/short-cycle.log");
}

}  // namespace

// An error ends the run through the destructors, which stop the servers and the spinning
// processes, rather than leaving them behind.
int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_sound_server: %s\n", error.what());
        return 1;
    }
    return 0;
}

namespace {

void run(const Options& options) {
    // SDL picks its pulse backend on both servers, as on a desktop.
    unsetenv("SDL_AUDIODRIVER");
    zindrav::sound_server::TempDir files("zindrav-sound-bench");
    const std::string tone = files.path() + "/tone.wav";
    write_tone(tone);
    const std::string hit = std::string(ZINDRAV_ASSETS_DIR) + "/sounds/hit.wav";

    std::vector<Candidate> candidates = {
        {"SDL2_mixer 512 (reference)", "reference_512", {options.reference, hit, tone}}};
    for (const std::string& player : options.players) {
        std::string id = player;
        std::replace(id.begin(), id.end(), '@', '_');
        std::replace(id.begin(), id.end(), ':', '_');
        candidates.push_back(
            {"game " + player, "game_" + id, {options.game_player, player, hit, tone}});
    }

    std::mt19937 random(10);
    std::vector<Row> rows;
    for (ServerKind kind : options.servers) {
        const std::string fifo = files.path() + "/" + name_of(kind) + ".fifo";
        SoundServer server(kind, {.real_time = true, .sink_pipe = fifo});
        server.start();
        for (const auto& [name, value] : server.client_environment())
            setenv(name.c_str(), value.c_str(), 1);
        SinkPipeCapture capture(fifo, capture_rate);
        std::printf("\n%s: %s\n", name_of(kind), server_version(kind).c_str());
        print_threads(server, capture);
        for (const Condition& condition : options.conditions) {
            std::map<std::string, Figures> figures;
            CpuLoad spinning(condition.load);
            const auto other_stream = short_cycle_stream(server, condition, files.path());
            for (int round = 0; round < options.rounds; ++round) {
                for (std::size_t i = 0; i < candidates.size(); ++i) {
                    const Candidate& candidate = candidates[(i + round) % candidates.size()];
                    std::fprintf(stderr, "%s %s round %d: %s\n", name_of(kind),
                                 condition.name.c_str(), round + 1, candidate.name.c_str());
                    run_candidate(candidate, capture, options, random, figures[candidate.name]);
                }
            }
            spinning.stop();
            report(kind, condition, candidates, figures, rows);
        }
    }
    print_table(rows);
}

}  // namespace
