#pragma once

#include <functional>
#include <memory>

#include "drill/event_pump.h"
#include "drill/window_operations.h"
#include "window/game_window.h"
#include "window/key_queue.h"

namespace zindrav {

// The window operations over the Qt game window, and the window's events reported to whoever
// asked for them. The layer knows no handlers of its own.
class WindowLayer final : public WindowOperations, public EventPump {
  public:
    using Action = std::function<void()>;

    explicit WindowLayer(const Media& media, std::span<const RenditionSet> renditions = {});
    ~WindowLayer() override;

    // The events, by the design's control names. Key presses go through the key queue.
    void on_created(Action action);
    void on_tick(std::string_view timer, Action action);
    void on_got_focus(std::string_view bar, Action action);
    void on_key_down(std::string_view sink, KeyHandler action);
    // A press from elsewhere than the keyboard (a pad), queued as a key typed now. Event thread.
    void press_key(const KeyPress& press) { m_keys.push(press); }
    // Forgets every action, so that nothing reported later reaches what they refer to.
    void forget_actions();

    // Raises the created event, then shows the window: by the given action, or plainly.
    void start(const Action& show = {});

    GameWindow& window() { return *m_window; }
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

  private:
    template <typename T>
    T* need(T* control, std::string_view name);
    void close_down();

    std::unique_ptr<GameWindow> m_window;
    KeyQueue m_keys;
    Action m_on_created;
    bool m_closed = false;
};

}  // namespace zindrav
