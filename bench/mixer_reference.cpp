// The reference for the sound benchmark: the least an SDL2_mixer program does to play sounds, with
// a 512-frame buffer. Driven by bench_sound_server (see player_protocol.h).
//   bench_mixer_reference WAV...   (each WAV 44.1 kHz, 16-bit stereo, as Mix_QuickLoad_WAV needs)
#include <cstdio>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "player_protocol.h"

using namespace zindrav::bench;

int main(int argc, char** argv) {
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = 1; i < argc; ++i) files.push_back(read_file(argv[i]));
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 512, nullptr, 0) != 0) return 1;
    std::vector<Mix_Chunk*> chunks;
    for (auto& file : files) chunks.push_back(Mix_QuickLoad_WAV(file.data()));
    std::printf("ready 512 sdl\n");
    std::fflush(stdout);
    serve_plays([&](std::size_t k) { Mix_PlayChannel(-1, chunks.at(k), 0); });
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
