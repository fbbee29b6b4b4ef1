#include "program/game_start.h"

#include <cstdio>
#include <cstdlib>

#include "desktop/application_setup.h"
#include "desktop/decoration_choice.h"
#include "desktop/platform_choice.h"
#include "desktop/qt_notices.h"
#include "desktop/running_game.h"
#include "desktop/session_bus.h"
#include "devices/late_devices.h"
#include "input/mapping_file.h"
#include "program/built_in_media.h"
#include "program/exit_guard.h"
#include "program/first_frame.h"
#include "program/pad_delivery.h"
#include "sound/device_rate.h"

namespace zindrav {

namespace {

// How long the window's teardown may take past the stop deadline before the program ends anyway:
// far more than a sanitized build on a busy machine takes, far less than a player waits.
constexpr std::chrono::seconds teardown_limit{5};

DeviceSetup device_setup(const Media& media) {
    const std::vector<ByteView> sounds = all_sounds(media);
    // All but the short click are at 22.05 kHz: a device at that rate plays them from where they
    // are, and only the click is converted, instead of 1.9 MB of long sounds kept at 44.1 kHz.
    const int rate = static_cast<int>(dominant_sample_rate(sounds).value_or(44100));
    return {.sounds = sounds,
            .sound_rate = rate,
            .buffer_frames = buffer_frames_for(rate),
            .identity = {.app_name = application_name,
                         .icon_name = desktop_file_name,
                         .stream_name = "Game sounds",
                         .role = "game"},
            .presses = {},
            .pad_mapping_file = mapping_file_path()};
}

// The drill's sounds, to the devices once they are loaded.
class LatePlayer final : public SoundPlayer {
  public:
    explicit LatePlayer(LateDevices& devices) : m_devices(devices) {}
    void play_sound(ByteView wav) override { m_devices.play(wav); }

  private:
    LateDevices& m_devices;
};

}  // namespace

int run_game(int& argc, char** argv, const StartHook& before_start,
             const OptionReader& read_options) {
    // Sounds and pads are loaded once the window is on screen; until then sounds are dropped.
    // Read once, for the devices and the game both.
    const Media media = built_in_media();
    LateDevices devices(LateDevices::installed_module_path(), device_setup(media));
    LatePlayer player(devices);
    int status = 0;
    std::chrono::steady_clock::time_point closing_deadline;
    // Declared before the application, so that it still watches while the application goes.
    ExitGuard exit_guard;
    drop_idle_qt_notices();
    const LaunchTokens launch = launch_tokens_from_environment();
    const std::optional<std::string> session_bus = answering_session_bus();
    choose_platform(argc, argv);
    const bool own_title_bar = take_over_title_bar(argc, argv);
    {
        QApplication app(argc, argv);
        std::optional<PlayOptions> options = PlayOptions{};
        if (read_options) options = read_options(argc, argv);
        if (!options) return usage_status;
        // A game already running takes this launch and brings its window forward.
        RunningGame running(session_bus, launch, options->flashing);
        if (running.handed_over()) return 0;
        set_up_application(app);
        Game game({.sound = player, .flashing = options->flashing, .media = &media});
        running.serve(game.window());
        if (own_title_bar && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
            game.frame().show_title_bar();
        if (before_start) before_start(game);
        after_first_frame(game.window(), [&devices, &game] {
            add_streak_face();
            devices.start(pad_delivery(game.layer()));
        });
        game.start();
        status = QApplication::exec();
        // The one deadline starts here and covers the window's teardown too: asked before the
        // window goes, so that no press is posted to a window being torn down, and so that the
        // pads and the sound stop while it is.
        closing_deadline = std::chrono::steady_clock::now() + stop_limit;
        devices.ask_to_stop();
        exit_guard.arm(closing_deadline + teardown_limit, status);
    }
    // The window is gone; every sound still playing stops. A stalled sound server may hold SDL's
    // audio thread, and a hanging device the pads' thread, for as long as they like: there is
    // nothing left to save, so the program then ends without waiting for them.
    if (!devices.wait_until_stopped(closing_deadline)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace zindrav
