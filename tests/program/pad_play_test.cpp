#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "common/sdl_setup.h"
#include "filler_mappings.h"
#include "input/mapping_text.h"
#include "input/pad_reader.h"
#include "program/pad_delivery.h"
#include "virtual_pad.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

using keys::down, keys::left, keys::right, keys::space, keys::up;
// The d-pad button for each arrow code the drill deals (1 up, 2 down, 3 left, 4 right).
constexpr std::array<int, 4> dpad_for_arrow{
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// The real window and drill with the pad reader wired to them as the program wires it; every
// press the drill is handed is recorded.
class PadTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        layer.keys().set_handler([this](const KeyPress& press) {
            handled.push_back(press.key_code);
            drill.handle_key_down(press.key_code, press.modifier_state);
            ++finished;
        });
    }
    void TearDown() override {
        // A hang guard only: the program's own close deadline is measured in bench/.
        if (reader) {
            EXPECT_TRUE(reader->stop(std::chrono::seconds(10)));
        }
        reader.reset();
        WindowTest::TearDown();
    }

    void start_reader(PadReader::Settings settings = {}) {
        prepare_sdl();
        reader = std::make_unique<PadReader>(
            [deliver = pad_delivery(layer), this](const KeyPress& press) {
                deliver(press);
                ++delivered;
            },
            settings);
        ASSERT_TRUE(reader->wait_until_running(std::chrono::seconds(5)));
    }
    bool pads_open(int count) {
        return wait_until([&] { return reader->open_pads() == count; });
    }
    bool handled_count(std::size_t count) {
        return wait_until([&] { return handled.size() >= count; });
    }
    // Sent by the reader, not yet handled: the event loop does not run meanwhile.
    bool delivered_count(int count) {
        QElapsedTimer clock;
        clock.start();
        while (delivered.load() < count) {
            if (clock.elapsed() > 5'000) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The marker would move on while a pad press travels; the verdict is read at a set position.
    void hold_marker_at(std::int32_t position) {
        timer(names::marker_timer)->set_period(0);
        layer.set_position(names::timing_bar, position);
    }

    std::vector<std::int32_t> handled;
    int finished = 0;
    std::atomic<int> delivered{0};
    std::unique_ptr<PadReader> reader;
};

struct Verdict {
    QString text;
    std::int32_t streak;
    const std::uint8_t* sound;
    bool operator==(const Verdict&) const = default;
};

TEST_F(PadTest, ADpadAndTheAButtonPlayWholeRoundsWithTheKeyboardsVerdicts) {
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pad.attached());
    ASSERT_TRUE(pads_open(1));
    const auto verdict = [this] {
        return Verdict{label(names::verdict_label)->text(), drill.state().streak_count,
                       sounds.empty() ? nullptr : sounds.back()};
    };
    // Perfect, the other perfects, poor on each side, and outside every zone.
    for (const std::int32_t position : {254, 252, 256, 240, 258, 100}) {
        drill.state_for_test().streak_count = 3;
        type_row();
        hold_marker_at(position);
        press(Qt::Key_Space);
        const Verdict by_keys = verdict();

        drill.state_for_test().streak_count = 3;
        for (int b = 0; b < key_box_count; ++b) {
            ASSERT_TRUE(pad.tap(dpad_for_arrow[drill.state().arrow_code[b] - 1]));
            ASSERT_TRUE(wait_until([&] { return drill.state().hit_flag[b] == 1; })) << b;
            EXPECT_EQ(box(b)->picture_size(),
                      media.lit_arrow[drill.state().arrow_code[b] - 1].size());
        }
        hold_marker_at(position);
        const int before = finished;
        ASSERT_TRUE(pad.tap(SDL_CONTROLLER_BUTTON_A));
        ASSERT_TRUE(wait_until([&] { return finished > before; }));
        EXPECT_EQ(verdict(), by_keys) << position;
        for (int b = 0; b < key_box_count; ++b) EXPECT_EQ(drill.state().hit_flag[b], 0);
    }
}

TEST_F(PadTest, StartIsSpaceAndOtherButtonsSendNothing) {
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    for (const int button :
         {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
          SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_LEFT})
        ASSERT_TRUE(pad.tap(button)) << button;
    ASSERT_TRUE(handled_count(2));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{space, left}));
}

TEST_F(PadTest, AStickHeldPastTheThresholdGivesOneArrow) {
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    struct Case {
        int axis;
        int sign;
        std::int32_t arrow;
    };
    // Shares of full travel: half way is not enough; once pushed, the stick counts as held until
    // it comes back under a third, so wobbling near the threshold gives no second arrow.
    const std::vector<double> travel{0.5, 1.0, 0.8, 1.0, 0.62, 0.45, 0.9, 0.1, 0.7, 0.0};
    std::vector<std::int32_t> expected;
    for (const Case& c :
         {Case{SDL_CONTROLLER_AXIS_LEFTY, -1, up}, Case{SDL_CONTROLLER_AXIS_LEFTY, 1, down},
          Case{SDL_CONTROLLER_AXIS_LEFTX, -1, left}, Case{SDL_CONTROLLER_AXIS_LEFTX, 1, right}}) {
        for (const double share : travel)
            ASSERT_TRUE(pad.set_axis(c.axis, static_cast<Sint16>(c.sign * share * 32767)));
        expected.insert(expected.end(), {c.arrow, c.arrow});
    }
    // The right stick moves nothing; a d-pad press closes the sequence.
    ASSERT_TRUE(pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    ASSERT_TRUE(pad.tap(SDL_CONTROLLER_BUTTON_DPAD_UP));
    expected.push_back(up);
    ASSERT_TRUE(handled_count(expected.size()));
    EXPECT_EQ(handled, expected);
}

TEST_F(PadTest, AHatOnlyJoystickGivesTheArrowsWithoutRepeats) {
    start_reader();
    VirtualPad hat(VirtualPad::hat_joystick);
    ASSERT_TRUE(hat.attached());
    ASSERT_TRUE(pads_open(1));
    // Held, a direction gives nothing more; a second one pressed while it is held gives its own.
    for (const Uint8 value : {SDL_HAT_UP, SDL_HAT_CENTERED, SDL_HAT_DOWN, SDL_HAT_RIGHTDOWN,
                              SDL_HAT_RIGHT, SDL_HAT_CENTERED, SDL_HAT_LEFT, SDL_HAT_CENTERED})
        ASSERT_TRUE(hat.set_hat(0, value)) << int(value);
    ASSERT_TRUE(handled_count(4));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{up, down, right, left}));
}

// A mat that reports its four panels as buttons 0 to 3 and its start as button 9.
// A file only takes the lines of its platform.
constexpr const char* mat_mapping =
    ",Dance mat,dpup:b0,dpdown:b1,dpleft:b2,dpright:b3,start:b9,platform:Linux,";

class MatMappingTest : public PadTest, public ::testing::WithParamInterface<bool> {
  protected:
    void TearDown() override {
        PadTest::TearDown();
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_P(MatMappingTest, AButtonMatWithAMappingGivesTheArrows) {
    const std::string guid = VirtualPad::guid_of(VirtualPad::button_mat);
    ASSERT_FALSE(guid.empty());
    PadReader::Settings settings;
    if (GetParam()) {
        setenv("SDL_GAMECONTROLLERCONFIG", (guid + mat_mapping).c_str(), 1);
    } else {
        folder =
            std::filesystem::temp_directory_path() / ("zindrav-pads-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        settings.mapping_file = (folder / "gamecontrollerdb.txt").string();
        std::ofstream(settings.mapping_file) << "# a player's own mappings\n"
                                             << guid << mat_mapping << "\n";
    }
    start_reader(settings);
    VirtualPad mat(VirtualPad::button_mat);
    ASSERT_TRUE(mat.attached());
    ASSERT_TRUE(pads_open(1));
    // A panel held while others are stepped on is one step.
    ASSERT_TRUE(mat.set_button(2, true));
    for (const int button : {0, 1, 3, 9, 5}) ASSERT_TRUE(mat.tap(button)) << button;
    ASSERT_TRUE(mat.set_button(2, false));
    ASSERT_TRUE(mat.tap(0));
    ASSERT_TRUE(handled_count(6));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{left, up, down, right, space, up}));
}

INSTANTIATE_TEST_SUITE_P(FromTheEnvironmentOrTheConfigFile, MatMappingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "environment" : "file"; });

// Twice the bound: SDL alone takes ten seconds and more to parse this many lines.
constexpr std::size_t oversized = 8 * 1024 * 1024;
// Debian's own gamecontrollerdb.txt and SDL's community database are this size.
constexpr std::size_t real_size = 700 * 1024;

// Where each source of mappings gets its text; the mat's mapping goes in `valid`.
struct MappingSources {
    std::string player_file;  // the reader's own setting
    std::string file_variable;
    std::string variable;
};

struct SourcesCase {
    const char* name;
    std::function<void(MappingSources&, const std::filesystem::path& folder,
                       const std::string& valid)>
        fill;
};

const SourcesCase sources_cases[] = {
    {"the file variable names a pipe",
     [](MappingSources& s, const std::filesystem::path& folder, const std::string& valid) {
         s.file_variable = (folder / "pipe").string();
         ASSERT_EQ(mkfifo(s.file_variable.c_str(), 0600), 0);
         s.player_file = valid;
     }},
    {"the file variable names an oversized file",
     [](MappingSources& s, const std::filesystem::path& folder, const std::string& valid) {
         s.file_variable = (folder / "huge.txt").string();
         std::ofstream(s.file_variable) << filler_mappings(oversized);
         s.player_file = valid;
     }},
    {"the player's file is oversized",
     [](MappingSources& s, const std::filesystem::path& folder, const std::string& valid) {
         s.player_file = (folder / "huge.txt").string();
         std::ofstream(s.player_file) << filler_mappings(oversized);
         s.file_variable = valid;
     }},
    {"the variable is oversized",
     [](MappingSources& s, const std::filesystem::path&, const std::string& valid) {
         s.variable = filler_mappings(oversized);
         s.player_file = valid;
     }},
    {"the player's file is a real one's size",
     [](MappingSources& s, const std::filesystem::path& folder, const std::string&) {
         s.player_file = (folder / "real.txt").string();
         const std::string guid = VirtualPad::guid_of(VirtualPad::button_mat);
         std::ofstream(s.player_file) << filler_mappings(real_size) << guid << mat_mapping << "\n";
     }},
};

void PrintTo(const SourcesCase& c, std::ostream* out) { *out << c.name; }

// A mapping source that is oversized, or that is no file, is refused at once: the reader runs
// within the usual bound, and the mat's mapping from a valid source gives the arrows.
class MappingSourcesTest : public PadTest, public ::testing::WithParamInterface<SourcesCase> {
  protected:
    void TearDown() override {
        PadTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_P(MappingSourcesTest, OnlySourcesWithinTheBoundAreReadAndTheMatStillPlays) {
    const std::string guid = VirtualPad::guid_of(VirtualPad::button_mat);
    ASSERT_FALSE(guid.empty());
    folder =
        std::filesystem::temp_directory_path() / ("zindrav-sources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string valid = (folder / "gamecontrollerdb.txt").string();
    std::ofstream(valid) << "# a player's own mappings\n" << guid << mat_mapping << "\n";
    MappingSources sources;
    GetParam().fill(sources, folder, valid);
    if (!sources.file_variable.empty())
        setenv("SDL_GAMECONTROLLERCONFIG_FILE", sources.file_variable.c_str(), 1);
    if (!sources.variable.empty()) setenv("SDL_GAMECONTROLLERCONFIG", sources.variable.c_str(), 1);
    PadReader::Settings settings;
    settings.mapping_file = sources.player_file;
    start_reader(settings);
    VirtualPad mat(VirtualPad::button_mat);
    ASSERT_TRUE(mat.attached());
    ASSERT_TRUE(pads_open(1));
    for (const int button : {0, 1, 2, 3}) ASSERT_TRUE(mat.tap(button)) << button;
    ASSERT_TRUE(handled_count(4));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{up, down, left, right}));
}

INSTANTIATE_TEST_SUITE_P(Sources, MappingSourcesTest, ::testing::ValuesIn(sources_cases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A file within the bound may still take SDL seconds to parse; a stop asked meanwhile is prompt.
TEST_F(PadTest, AStopDuringALargeMappingFileIsPrompt) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zindrav-large-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << filler_mappings(mapping_size_limit - 64 * 1024);
    PadReader::Settings settings;
    settings.mapping_file = path.string();
    prepare_sdl();
    const auto started = std::chrono::steady_clock::now();
    reader = std::make_unique<PadReader>([](const KeyPress&) {}, settings);
    // Once SDL has started and the parse is under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(reader->wait_until_running(std::chrono::milliseconds(0))) << "parsed already";
    // The rest of the parse takes seconds: a stop that waited for it would take longer than the
    // parse so far, which a loaded machine stretches alike.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(reader->stop(std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, asked - started);
    std::filesystem::remove(path);
}

TEST_F(PadTest, AMatWithoutAMappingGivesNothingFromItsButtons) {
    start_reader();
    VirtualPad mat(VirtualPad::button_mat);
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(2));
    for (const int button : {0, 1, 2, 3, 9}) ASSERT_TRUE(mat.tap(button));
    ASSERT_TRUE(pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    ASSERT_TRUE(handled_count(1));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{down}));
}

TEST_F(PadTest, PadsPluggedInAndOutDuringPlayArePickedUpAndDropped) {
    start_reader();
    drill.state_for_test().streak_count = 0;
    const std::int32_t first = drill.state().arrow_code[0];
    auto pad = std::make_unique<VirtualPad>(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    ASSERT_TRUE(pad->tap(dpad_for_arrow[first - 1]));
    ASSERT_TRUE(wait_until([&] { return drill.state().hit_flag[0] == 1; }));

    pad.reset();
    ASSERT_TRUE(pads_open(0));
    VirtualPad hat(VirtualPad::hat_joystick);
    ASSERT_TRUE(pads_open(1));
    const std::int32_t second = drill.state().arrow_code[1];
    constexpr std::array<Uint8, 4> hat_for_arrow{SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT,
                                                 SDL_HAT_RIGHT};
    ASSERT_TRUE(hat.set_hat(0, hat_for_arrow[second - 1]));
    ASSERT_TRUE(hat.set_hat(0, SDL_HAT_CENTERED));
    ASSERT_TRUE(wait_until([&] { return drill.state().hit_flag[1] == 1; }));

    // A pad plugged in again plays on, beside the other.
    VirtualPad again(VirtualPad::controller);
    ASSERT_TRUE(pads_open(2));
    ASSERT_TRUE(again.tap(dpad_for_arrow[drill.state().arrow_code[2] - 1]));
    ASSERT_TRUE(wait_until([&] { return drill.state().hit_flag[2] == 1; }));
    hat.detach();
    again.detach();
    ASSERT_TRUE(pads_open(0));
    // The keyboard goes on as before.
    press(key_for_arrow(drill.state().arrow_code[3]));
    EXPECT_EQ(drill.state().hit_flag[3], 1);
    EXPECT_EQ(handled.size(), 4u);
}

TEST_F(PadTest, KeyboardAndPadPressesKeepTheOrderTheyCameIn) {
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    // Keys posted as the window system posts them, pad presses as the reader sends them; nothing
    // is handled until the event loop runs.
    const auto key = [this](Qt::Key k) {
        QCoreApplication::postEvent(key_sink(), new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
    };
    int sent = 0;
    const auto tap = [&](int button) {
        ASSERT_TRUE(pad.tap(button));
        ASSERT_TRUE(delivered_count(++sent));
    };
    key(Qt::Key_A);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    key(Qt::Key_B);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    key(Qt::Key_Left);
    key(Qt::Key_C);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_TRUE(handled.empty());
    ASSERT_TRUE(handled_count(8));
    EXPECT_EQ(handled, (std::vector<std::int32_t>{65, up, 66, down, left, left, 67, right}));
}

// Pads follow the focus as the keyboard does: while the game's window is inactive or minimised a
// press reaches nothing, no drill call and no sound; once it is active again the pad plays on.
TEST_F(PadTest, PressesWhileTheWindowIsInactiveOrMinimisedReachNothing) {
    struct Case {
        const char* name;
        std::function<void(QWidget& game, QWidget& other)> leave;
    };
    const Case cases[] = {
        {"another window active",
         [](QWidget&, QWidget& other) {
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
        {"minimised",
         [](QWidget& game, QWidget&) {
             game.showMinimized();
             ASSERT_TRUE(wait_until([&game] { return game.isMinimized(); }));
         }},
    };
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    QWidget other;
    other.resize(100, 60);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QWidget& game_window = layer.window();
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        sounds.clear();
        c.leave(game_window, other);
        const DrillState before = drill.state();
        // The row's first arrow, a wrong one, and space: each would change the drill or sound.
        const int first = dpad_for_arrow[before.arrow_code[0] - 1];
        const int wrong = dpad_for_arrow[before.arrow_code[0] % 4];
        for (const int button : {first, wrong, int(SDL_CONTROLLER_BUTTON_A)}) {
            ASSERT_TRUE(pad.tap(button));
            ASSERT_TRUE(delivered_count(++sent));
        }
        EXPECT_TRUE(run_for_ticks_of(10, 20));
        EXPECT_TRUE(handled.empty());
        EXPECT_TRUE(sounds.empty());
        EXPECT_EQ(drill.state().hit_flag, before.hit_flag);
        EXPECT_EQ(drill.state().streak_count, before.streak_count);

        // Back in the game, the next press is the first the drill hears.
        game_window.showNormal();
        game_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&game_window));
        ASSERT_TRUE(pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        ++sent;
        ASSERT_TRUE(handled_count(1));
        EXPECT_EQ(handled, (std::vector<std::int32_t>{down}));
    }
}

TEST_F(PadTest, StoppingTheReaderIsBoundedAndLeavesTheRestOfSdlAlone) {
    // Another user of SDL (the sound) keeps its part.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    start_reader();
    VirtualPad pad(VirtualPad::controller);
    ASSERT_TRUE(pads_open(1));
    pad.detach();
    // A hang guard: how soon it stops, within the program's close deadline, is measured in
    // bench/close_time.
    EXPECT_TRUE(reader->stop(std::chrono::seconds(10)));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace zindrav::testing
