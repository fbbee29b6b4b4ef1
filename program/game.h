#pragma once

#include "desktop/window_frame.h"
#include "drill/drill.h"
#include "drill/media.h"
#include "drill/random_generator.h"
#include "window/window_layer.h"

namespace zindrav {

// The game built and wired in one place: the built-in media, the window, the random numbers, the
// drill and the design's bindings from the window's events to the drill's handlers. The program,
// the tests and the benchmarks all build it so. Needs the application object.
class Game {
  public:
    struct Ports {
        SoundPlayer& sound;
        // Stands in for the window's own event pump when given (a benchmark times the pauses).
        EventPump* events = nullptr;
        Flashing flashing = Flashing::on;
        // The built-in media, when the caller has them already; they live for the whole run.
        const Media* media = nullptr;
    };

    explicit Game(SoundPlayer& sound);
    explicit Game(const Ports& ports);
    // Drops the bindings first, so that an event reported while the game is torn down reaches
    // nothing that is gone.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Raises the created event, then shows the window centred, in its frame.
    void start() {
        m_layer.start([this] { m_frame->show_centred(); });
    }

    const Media& media() const { return m_media; }
    WindowLayer& layer() { return m_layer; }
    GameWindow& window() { return m_layer.window(); }
    WindowFrame& frame() { return *m_frame; }
    RandomGenerator& random() { return m_random; }
    Drill& drill() { return m_drill; }

  private:
    void bind();

    const Media m_media;
    // Of the built-in pictures, whatever media the game was given: a picture that is not built
    // in is drawn as it is.
    const std::vector<RenditionSet> m_renditions;
    WindowLayer m_layer;
    // Owned by the window.
    WindowFrame* m_frame;
    RandomGenerator m_random;
    Drill m_drill;
};

}  // namespace zindrav
