// The game started as the desktop entry starts it: the command line is read from the entry, from
// its main Exec or from one of its actions, and the program's own start-up reads it. The game is
// then played to a streak of twelve, and the background is watched through twenty ticks of the
// flash timer. Usage: entry_action_game ENTRY (main | ACTION) (flashing | steady); status 0 when
// the background did as the last word says.
#include <glib.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drill/control_names.h"
#include "program/game_start.h"
#include "window/colour_value.h"

namespace zindrav {
namespace {

constexpr int watched_ticks = 20;
// A hang guard: a flash that never starts would otherwise keep the window open.
constexpr int limit_ms = 20'000;
constexpr int failed = 3;

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

// The words of the Exec line of the entry's main group or of one of the actions it lists.
std::vector<std::string> exec_words(const char* entry, const std::string& action) {
    std::unique_ptr<GKeyFile, KeyFileFree> file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), entry, G_KEY_FILE_NONE, nullptr)) return {};
    std::string group = G_KEY_FILE_DESKTOP_GROUP;
    if (action != "main") {
        gchar** listed = g_key_file_get_string_list(
            file.get(), group.c_str(), G_KEY_FILE_DESKTOP_KEY_ACTIONS, nullptr, nullptr);
        const bool is_listed = listed && g_strv_contains(listed, action.c_str());
        g_strfreev(listed);
        if (!is_listed) return {};
        group = "Desktop Action " + action;
    }
    gchar* exec =
        g_key_file_get_string(file.get(), group.c_str(), G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    gchar** argv = nullptr;
    const bool split = exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr);
    g_free(exec);
    if (!split) return {};
    std::vector<std::string> words(argv, argv + g_strv_length(argv));
    g_strfreev(argv);
    return words;
}

// Plays a streak of twelve by keys, then counts flash ticks and the colours they leave.
struct Watch {
    Game& game;
    int ticks = 0;
    int coloured = 0;

    void start() {
        Drill& drill = game.drill();
        WindowLayer& layer = game.layer();
        QWidget* sink = layer.window().key_sink(names::key_sink);
        static constexpr Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        drill.state_for_test().streak_count = 11;
        for (std::int32_t code : drill.state().arrow_code) QTest::keyClick(sink, keys[code - 1]);
        // In the perfect zone; the marker moves only when events run.
        layer.set_position(names::timing_bar, 253);
        QTest::keyClick(sink, Qt::Key_Space);
        QTimer::singleShot(limit_ms, &layer.window(), [this] { game.window().close(); });
        DrillTimer& flash = *layer.window().timer(names::flash_timer);
        std::printf("streak %d, flash period %d ms\n", drill.state().streak_count, flash.period());
        flash.on_tick = [this, tick = flash.on_tick] {
            tick();
            if (game.window().background_colour() != default_colour) ++coloured;
            if (++ticks == watched_ticks) game.window().close();
        };
    }
};

}  // namespace
}  // namespace zindrav

int main(int argc, char** argv) {
    using namespace zindrav;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: entry_action_game ENTRY (main | ACTION) (flashing | steady)\n");
        return 2;
    }
    const bool flashing_wanted = std::strcmp(argv[3], "flashing") == 0;
    std::vector<std::string> words = exec_words(argv[1], argv[2]);
    if (words.empty()) {
        std::fprintf(stderr, "FAILED: no Exec for %s in %s\n", argv[2], argv[1]);
        return failed;
    }
    // The entry names the installed program; its arguments go to this build's start-up.
    std::vector<char*> game_argv{argv[0]};
    for (std::size_t i = 1; i < words.size(); ++i) game_argv.push_back(words[i].data());
    game_argv.push_back(nullptr);
    int game_argc = static_cast<int>(game_argv.size()) - 1;

    std::unique_ptr<Watch> watch;
    const int status = run_game(
        game_argc, game_argv.data(),
        [&watch](Game& game) {
            watch = std::make_unique<Watch>(Watch{game});
            QTimer::singleShot(0, &game.window(), [&watch] { watch->start(); });
        },
        read_play_options);
    if (status != 0 || !watch) return status != 0 ? status : failed;
    std::printf("%s: %d of %d flash ticks left a colour\n", argv[2], watch->coloured, watch->ticks);
    const bool flashed = watch->coloured > 0;
    if (watch->ticks < watched_ticks || flashed != flashing_wanted) {
        std::fprintf(stderr, "FAILED: the background %s\n",
                     flashed ? "flashed" : "kept its colour");
        return failed;
    }
    return 0;
}
