// The game's SoundOutput as a player for the sound benchmark (see player_protocol.h).
//   bench_game_player FRAMES[@RATE] WAV...   (RATE: the device rate asked for, 44100 unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "common/sdl_setup.h"
#include "player_protocol.h"
#include "sound/sound_output.h"

using namespace zindrav;
using namespace zindrav::bench;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SoundOutput::Settings settings;
    settings.buffer_frames = std::atoi(argv[1]);
    if (const char* at = std::strchr(argv[1], '@')) settings.frequency = std::atoi(at + 1);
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
    std::printf("ready %d\n", sound.buffer_frames());
    std::fflush(stdout);
    serve_plays([&](std::size_t k) { sound.play(sounds.at(k)); });
    sound.stop(std::chrono::milliseconds(500));
    return 0;
}
