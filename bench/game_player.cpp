// The game's SoundOutput as a player for the sound benchmark (see player_protocol.h).
//   bench_game_player CONFIG[:BACKENDS] WAV...
// CONFIG is "shipped" (the rate and buffer the game itself opens with: its sounds' 22.05 kHz and
// buffer_frames_for that rate) or FRAMES[@RATE] (RATE 44100 unless given). BACKENDS is "sdl" or
// "native" (PipeWire, then PulseAudio); without it the game's own order. It answers
// "ready FRAMES BACKEND" once the device has called back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/sdl_setup.h"
#include "player_protocol.h"
#include "sound/device_rate.h"
#include "sound/sound_backend.h"
#include "sound/sound_output.h"

using namespace zindrav;
using namespace zindrav::bench;

namespace {

constexpr int shipped_rate = 22050;

bool choose_backends(SoundOutput::Settings& settings, std::string_view choice) {
    if (choice == "sdl") {
        settings.backends = {SoundBackend::sdl};
    } else if (choice == "native") {
        settings.backends = {SoundBackend::pipewire, SoundBackend::pulseaudio};
    } else if (!choice.empty()) {
        return false;
    }
    return true;
}

const char* backend_name(const SoundOutput& sound) {
    const auto backend = sound.backend();
    return backend ? name_of(*backend).data() : "none";
}

bool configure(SoundOutput::Settings& settings, const std::string& argument) {
    const auto colon = argument.find(':');
    const std::string config = argument.substr(0, colon);
    if (config == "shipped") {
        settings.frequency = shipped_rate;
        settings.buffer_frames = buffer_frames_for(shipped_rate);
    } else {
        settings.buffer_frames = std::atoi(config.c_str());
        const auto at = config.find('@');
        if (at != std::string::npos) settings.frequency = std::atoi(config.c_str() + at + 1);
        if (settings.buffer_frames <= 0 || settings.frequency <= 0) return false;
    }
    const std::string_view backends = colon == std::string::npos
                                          ? std::string_view{}
                                          : std::string_view(argument).substr(colon + 1);
    return choose_backends(settings, backends);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SoundOutput::Settings settings;
    if (!configure(settings, argv[1])) {
        std::fprintf(stderr, "bench_game_player: cannot play as %s\n", argv[1]);
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = 2; i < argc; ++i) files.push_back(read_file(argv[i]));
    std::vector<ByteView> sounds;
    for (const auto& file : files) sounds.emplace_back(file.data(), file.size());

    prepare_sdl();
    SoundOutput sound(sounds, settings);
    if (!sound.wait_until_open(std::chrono::seconds(10))) return 1;
    // The device reports its buffer once it has called back.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (sound.buffer_frames() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("ready %d %s\n", sound.buffer_frames(), backend_name(sound));
    std::fflush(stdout);
    serve_plays([&](std::size_t k) { sound.play(sounds.at(k)); });
    sound.stop(std::chrono::milliseconds(500));
    return 0;
}
