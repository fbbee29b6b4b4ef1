#include "game_start.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "application_setup.h"
#include "built_in_media.h"
#include "sound_output.h"

namespace zindrav {

namespace {

constexpr std::chrono::milliseconds sound_close_limit{200};

std::vector<ByteView> built_in_sounds(const Media& media) {
    std::vector<ByteView> sounds = {media.hit_sound, media.error_sound, media.poor_sound};
    sounds.insert(sounds.end(), media.streak_sound.begin(), media.streak_sound.end());
    return sounds;
}

SoundOutput::Settings sound_settings() {
    SoundOutput::Settings settings;
    settings.identity = {.app_name = application_name,
                         .icon_name = desktop_file_name,
                         .stream_name = "Game sounds",
                         .role = "game"};
    return settings;
}

}  // namespace

int run_game(int& argc, char** argv, const StartHook& before_start) {
    const Media media = built_in_media();
    // Opens on a thread of its own; sounds played before it is ready are dropped.
    SoundOutput sound(built_in_sounds(media), sound_settings());
    int status = 0;
    {
        QApplication app(argc, argv);
        set_up_application(app);
        WindowLayer layer(media, [&sound](ByteView wav) { sound.play(wav); });
        Drill drill(layer, media);
        layer.bind(drill);
        if (before_start) before_start(layer, drill);
        layer.start();
        status = QApplication::exec();
    }
    // The window is gone; now every sound still playing stops. A stalled sound server may hold
    // SDL's audio thread for as long as it likes: there is nothing left to save, so the program
    // then ends without waiting for it.
    if (!sound.close(sound_close_limit)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace zindrav
