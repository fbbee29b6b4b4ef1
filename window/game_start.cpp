#include "game_start.h"

#include <vector>

#include "application_setup.h"
#include "built_in_media.h"
#include "sound_output.h"

namespace zindrav {

namespace {

std::vector<ByteView> built_in_sounds(const Media& media) {
    std::vector<ByteView> sounds = {media.hit_sound, media.error_sound, media.poor_sound};
    sounds.insert(sounds.end(), media.streak_sound.begin(), media.streak_sound.end());
    return sounds;
}

}  // namespace

int run_game(int& argc, char** argv, const StartHook& before_start) {
    const Media media = built_in_media();
    // Opens beside Qt's start-up; the first sound played waits for it if it must.
    SoundOutput sound(built_in_sounds(media));
    int status = 0;
    {
        QApplication app(argc, argv);
        set_up_application(app);
        WindowLayer layer(media, [&sound](ByteView wav) { sound.play(wav); });
        Drill drill(layer, media);
        const auto binding = layer.bind(drill);
        if (before_start) before_start(layer, drill);
        layer.start();
        status = QApplication::exec();
    }
    // The window is gone; now every sound still playing stops.
    sound.close();
    return status;
}

}  // namespace zindrav
