// Cost of SoundOutput::play and the buffer length the device really gave, on the driver SDL picks
// (SDL_AUDIODRIVER chooses one; "disk" writes to SDL_DISKAUDIOFILE and is always there).
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL.h>

#include "common/sdl_setup.h"
#include "program/built_in_media.h"
#include "sound/device_rate.h"
#include "sound/sound_output.h"
#include "stats.h"

using namespace zindrav;
using namespace zindrav::bench;

int main() {
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    const Media media = built_in_media();
    // The device opens on a thread of its own; a driver that opens at all does so well within this.
    // Asked for as the game asks: at the rate of most of its sound, with a buffer of that length.
    SoundOutput::Settings settings;
    settings.frequency = static_cast<int>(dominant_sample_rate(all_sounds(media)).value_or(44100));
    settings.buffer_frames = buffer_frames_for(settings.frequency);
    prepare_sdl();
    SoundOutput sound(all_sounds(media), settings);
    if (!sound.wait_until_open(std::chrono::seconds(5))) {
        std::printf("sound, driver %s: no device could be opened\n",
                    asked ? asked : "(SDL's choice)");
        std::printf("RESULT sound driver=none\n");
        return 0;
    }
    const char* driver = SDL_GetCurrentAudioDriver();

    // The device reports its buffer once it has called back.
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (sound.buffer_frames() == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const auto time_plays = [&](ByteView wav, int count) {
        std::vector<double> us;
        for (int i = 0; i < count; ++i) {
            // Untimed: a free channel for every play, and the mixer thread given time to run.
            sound.halt();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            const auto start = Clock::now();
            sound.play(wav);
            us.push_back(micros(Clock::now() - start));
        }
        return us;
    };
    const ByteView hit = media.sound(SoundRole::hit);
    const std::vector<double> preloaded = time_plays(hit, 500);
    // A sound not preloaded is converted on every play.
    const Bytes copy(hit.begin(), hit.end());
    const std::vector<double> converted = time_plays(ByteView(copy.data(), copy.size()), 100);

    const auto format = sound.device_format();
    const int frames = sound.buffer_frames();
    const double buffer_ms =
        format && format->frequency > 0 ? 1000.0 * frames / format->frequency : 0.0;
    std::printf("sound, driver %s: %d Hz, %d channels\n", driver, format ? format->frequency : 0,
                format ? format->channels : 0);
    std::printf(
        "  play, preloaded hit sound: median %.2f us  p99 %.2f us  max %.2f us (%zu plays)\n",
        median(preloaded), percentile(preloaded, 99), maximum(preloaded), preloaded.size());
    std::printf("  play, sound not preloaded: median %.2f us  p99 %.2f us\n", median(converted),
                percentile(converted, 99));
    std::printf("  output buffer: %d frames = %.2f ms (%d frames asked)\n", frames, buffer_ms,
                settings.buffer_frames);
    std::printf("RESULT sound driver=%s play_median_us=%.2f buffer_frames=%d buffer_ms=%.2f\n",
                driver, median(preloaded), frames, buffer_ms);
    sound.stop();
    return 0;
}
