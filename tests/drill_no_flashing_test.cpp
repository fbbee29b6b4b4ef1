#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/key_press.h"
#include "drill/control_names.h"
#include "drill/drill.h"
#include "fake_media.h"
#include "recording_host.h"

namespace zindrav::testing {
namespace {

constexpr int streak_length = 12;
constexpr int ticks_between_presses = 30;

// One drill over its own recording host, with the flashing on or off.
struct Player {
    explicit Player(Flashing flashing) : drill(host.ports(), fake.media, flashing) {
        host.scripted_draws.assign({1, 2, 3, 4, 1, 2, 3, 4});
        drill.handle_window_created();
    }

    // A flash tick wherever the flash timer runs, as the window would give one.
    void flash_tick_if_running() {
        host.clock_ms += 7;
        if (host.periods[std::string(names::flash_timer)] > 0) drill.handle_flash_tick();
        backgrounds.push_back(host.background);
    }

    // Types the row and presses space in the perfect zone, with flash ticks during the pause
    // between rows and after it.
    void perfect_press() {
        for (int box = 0; box < key_box_count; ++box) {
            const std::int32_t arrow = drill.state().arrow_code[box];
            drill.handle_key_down(
                std::array{keys::up, keys::down, keys::left, keys::right}[arrow - 1], 0);
        }
        host.bar_position = 254;
        host.pending.push_back([this] { flash_tick_if_running(); });
        drill.handle_key_down(keys::space, 0);
        for (int tick = 0; tick < ticks_between_presses; ++tick) flash_tick_if_running();
    }

    // Everything the drill did but the background writes.
    std::vector<std::string> all_but_backgrounds() const {
        std::vector<std::string> rest;
        std::copy_if(host.log.begin(), host.log.end(), std::back_inserter(rest),
                     [](const std::string& call) { return !call.starts_with("set_background"); });
        return rest;
    }

    // Which of the built-in sounds each played one is: each game has its own media.
    std::vector<std::size_t> sounds_played() const {
        std::vector<std::size_t> which;
        for (const std::uint8_t* played : host.sounds) {
            const auto& all = fake.media.sounds;
            const auto found = std::find_if(all.begin(), all.end(), [played](ByteView sound) {
                return sound.data() == played;
            });
            which.push_back(static_cast<std::size_t>(found - all.begin()));
        }
        return which;
    }

    FakeMedia fake;
    RecordingHost host;
    Drill drill;
    std::vector<std::uint32_t> backgrounds;
};

// With the flashing off the background keeps its colour through a whole streak of twelve, while
// the sounds, messages, streak and speed-up are those of a game with the flashing on.
TEST(NoFlashing, TheBackgroundKeepsItsColourAndAllElsePlaysAsWithTheFlashing) {
    Player flashing(Flashing::on);
    Player steady(Flashing::off);
    for (int press = 1; press <= streak_length; ++press) {
        SCOPED_TRACE("streak " + std::to_string(press));
        flashing.perfect_press();
        steady.perfect_press();
        EXPECT_EQ(steady.drill.state().streak_count, press);
        EXPECT_EQ(steady.drill.state().marker_position, flashing.drill.state().marker_position);
    }
    EXPECT_EQ(std::count(steady.backgrounds.begin(), steady.backgrounds.end(), default_colour),
              static_cast<std::ptrdiff_t>(steady.backgrounds.size()));
    EXPECT_EQ(
        std::count_if(steady.host.log.begin(), steady.host.log.end(),
                      [](const std::string& call) { return call.starts_with("set_background"); }),
        0);
    // The same streak with the flashing on does change the colour, many times.
    EXPECT_GT(std::count_if(flashing.backgrounds.begin(), flashing.backgrounds.end(),
                            [](std::uint32_t colour) { return colour != default_colour; }),
              ticks_between_presses);
    EXPECT_EQ(steady.all_but_backgrounds(), flashing.all_but_backgrounds());
    EXPECT_EQ(steady.host.periods, flashing.host.periods);
    EXPECT_EQ(steady.host.texts, flashing.host.texts);
    EXPECT_EQ(steady.sounds_played(), flashing.sounds_played());
}

}  // namespace
}  // namespace zindrav::testing
