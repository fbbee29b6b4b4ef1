#include "game_start.h"

#include <cstdio>
#include <cstdlib>

#include "application_setup.h"
#include "built_in_media.h"
#include "decoration_choice.h"
#include "output_player.h"
#include "pad_delivery.h"
#include "sound_output.h"

namespace zindrav {

namespace {

constexpr std::chrono::milliseconds sound_close_limit{200};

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
    // Opens on a thread of its own; sounds played before it is ready are dropped.
    SoundOutput sound(all_sounds(built_in_media()), sound_settings());
    OutputPlayer player(sound);
    int status = 0;
    const bool own_title_bar = take_over_title_bar(argc, argv);
    {
        QApplication app(argc, argv);
        set_up_application(app);
        Game game(player);
        if (own_title_bar && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
            game.window().show_title_bar();
        // Gone before the game, so that no press is posted to a window being torn down.
        PadReader pads(pad_delivery(game.layer()));
        if (before_start) before_start(game);
        game.start();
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
