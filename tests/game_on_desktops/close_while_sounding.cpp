#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "disk_audio_file.h"
#include "driver.h"

namespace zindrav::x11 {

namespace {

bool has_sound(const testing::DiskAudioFile& audio) {
    const std::vector<std::int16_t> samples = audio.samples();
    return std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
}

}  // namespace

// Wrong arrows and misses each start a second-long sound; the close comes while they overlap.
int run_close_while_sounding(const Options& options) {
    const testing::DiskAudioFile audio;
    struct Driver {
        std::string name;
        GameProcess::Environment env;
    };
    const Driver drivers[] = {
        {"dummy", {{"SDL_AUDIODRIVER", "dummy"}}},
        {"disk", audio.environment()},
    };
    for (const Driver& driver : drivers) {
        Game game(options.game, driver.env);
        for (unsigned long key : {XK_a, XK_Up, XK_Down, XK_Left, XK_Right, XK_b, XK_c}) {
            game.x.tap(key);
            game.x.flush();
            pause_for(milliseconds(30));
        }
        if (driver.name == "disk") {
            // The close comes once a sound is heard: the wrong arrows' sounds last a second.
            const auto deadline = Clock::now() + milliseconds(20'000);
            while (!has_sound(audio) && Clock::now() < deadline) {
                game.expect_alive();
                pause_for(milliseconds(20));
            }
            expect(has_sound(audio), "the disk audio held only silence 20 s after the keys");
        } else {
            // The dummy driver shows nothing; the sounds start with the keys' handling.
            pause_for(milliseconds(150));
        }
        close_and_expect_clean_exit(game, without_disk_audio_notice);
        std::printf("close while sounds play (%s audio): status 0, nothing printed\n",
                    driver.name.c_str());
    }
    return 0;
}

}  // namespace zindrav::x11
