#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "drill.h"
#include "drill_host.h"
#include "game_window.h"
#include "key_queue.h"
#include "random_generator.h"

namespace zindrav {

// The window operations the drill calls, over the Qt game window, and the delivery of the
// window's events to the drill's handlers as the design binds them.
class WindowLayer final : public DrillHost {
  public:
    using SoundPlayer = std::function<void(ByteView)>;

    WindowLayer(const Media& media, SoundPlayer play_sound);
    ~WindowLayer() override;

    // Holds the design's events bound to a drill's handlers; dropping it unbinds them all, so it
    // must go before the drill does. Nothing bound can then reach the drill, whatever arrives.
    class Binding {
      public:
        explicit Binding(WindowLayer& layer) : m_layer(&layer) {}
        ~Binding() {
            if (m_layer) m_layer->unbind();
        }
        Binding(Binding&& other) noexcept : m_layer(std::exchange(other.m_layer, nullptr)) {}
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        Binding& operator=(Binding&&) = delete;

      private:
        WindowLayer* m_layer;
    };

    // Binds the design's events to the drill's handlers, for as long as the binding is kept.
    [[nodiscard]] Binding bind(Drill& drill);
    // Drops every handler bound to the drill.
    void unbind();
    // Raises the created event, then shows the window.
    void start();

    GameWindow& window() { return *m_window; }
    RandomGenerator& random() { return m_random; }
    KeyQueue& keys() { return m_keys; }
    bool closed() const { return m_closed; }

    void set_picture(std::string_view box, ByteView bytes) override;
    Bytes get_picture(std::string_view box) override;
    void set_text(std::string_view label, std::string_view text) override;
    void set_visible(std::string_view control, bool visible) override;
    void set_period(std::string_view timer, std::int32_t ms) override;
    void set_position(std::string_view bar, std::int32_t position) override;
    std::int32_t get_position(std::string_view bar) override;
    void set_background(std::uint32_t colour) override;
    void set_focus(std::string_view control) override;
    void process_events() override;
    void sleep_ms(std::int32_t ms) override;
    void seed_random() override;
    std::int32_t random_int(std::int32_t low, std::int32_t high) override;
    std::string to_text(std::int32_t n) override;
    void play_sound(ByteView wav) override;

  private:
    template <typename T>
    T* need(T* control, std::string_view name);
    std::function<void()> handler(Drill& drill, design::Handler which);
    void close_down();

    std::unique_ptr<GameWindow> m_window;
    SoundPlayer m_play_sound;
    RandomGenerator m_random;
    KeyQueue m_keys;
    std::function<void()> m_on_created;
    bool m_closed = false;
};

}  // namespace zindrav
