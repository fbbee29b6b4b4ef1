#include "window_layer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "control_widgets.h"

namespace zindrav {

namespace {

// A pass ends when nothing is left to dispatch; a 10 ms timer can keep one busy, so bound it.
constexpr int max_dispatch_rounds = 16;

}  // namespace

WindowLayer::WindowLayer(const Media& media, SoundPlayer play_sound)
    : m_window(std::make_unique<GameWindow>(media)), m_play_sound(std::move(play_sound)) {
    m_window->on_closed = [this] { close_down(); };
}

WindowLayer::~WindowLayer() = default;

template <typename T>
T* WindowLayer::need(T* control, std::string_view name) {
    if (control) return control;
    // Naming a control the window lacks is a programming error.
    std::fprintf(stderr, "zindrav: no control named %.*s\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

std::function<void()> WindowLayer::handler(Drill& drill, design::Handler which) {
    switch (which) {
        case design::Handler::window_created:
            return [&drill] { drill.handle_window_created(); };
        case design::Handler::marker_tick:
            return [&drill] { drill.handle_marker_tick(); };
        case design::Handler::flash_tick:
            return [&drill] { drill.handle_flash_tick(); };
        case design::Handler::bar_focus:
            return [&drill] { drill.handle_bar_focus(); };
        case design::Handler::key_down:
        case design::Handler::does_nothing:
            break;
    }
    return [] {};
}

WindowLayer::Binding WindowLayer::bind(Drill& drill) {
    for (const design::Binding& binding : design::bindings) {
        switch (binding.event) {
            case design::Event::created:
                m_on_created = handler(drill, binding.handler);
                break;
            case design::Event::tick:
                need(m_window->timer(binding.control), binding.control)->on_tick =
                    handler(drill, binding.handler);
                break;
            case design::Event::got_focus:
                need(m_window->timing_bar(binding.control), binding.control)->on_got_focus =
                    handler(drill, binding.handler);
                break;
            case design::Event::key_down:
                need(m_window->key_sink(binding.control), binding.control)->on_key_down =
                    [this](const KeyPress& press) { m_keys.push(press); };
                m_keys.set_handler([&drill](const KeyPress& press) {
                    drill.handle_key_down(press.key_code, press.modifier_state);
                });
                break;
            case design::Event::paint:
                break;  // the key sink is never painted
        }
    }
    return Binding(*this);
}

void WindowLayer::unbind() {
    m_on_created = nullptr;
    for (const design::Binding& binding : design::bindings) {
        switch (binding.event) {
            case design::Event::tick:
                need(m_window->timer(binding.control), binding.control)->on_tick = nullptr;
                break;
            case design::Event::got_focus:
                need(m_window->timing_bar(binding.control), binding.control)->on_got_focus =
                    nullptr;
                break;
            case design::Event::key_down:
                need(m_window->key_sink(binding.control), binding.control)->on_key_down = nullptr;
                m_keys.set_handler(nullptr);
                break;
            case design::Event::created:
            case design::Event::paint:
                break;
        }
    }
}

void WindowLayer::start() {
    if (m_on_created) m_on_created();
    m_window->show_centred();
}

void WindowLayer::close_down() {
    // The handler that dispatched the close may go on touching controls: they stay alive, hidden
    // and quiet, until the event loop ends and the program ends normally.
    m_closed = true;
    m_keys.close();
}

void WindowLayer::set_picture(std::string_view box, ByteView bytes) {
    need(m_window->picture_box(box), box)->set_picture(bytes);
}

Bytes WindowLayer::get_picture(std::string_view box) {
    return need(m_window->picture_box(box), box)->picture();
}

void WindowLayer::set_text(std::string_view label, std::string_view text) {
    QLabel* shown = need(m_window->label(label), label);
    shown->setText(display_text(text));
    shown->repaint();
}

void WindowLayer::set_visible(std::string_view control, bool visible) {
    QWidget* widget = need(m_window->widget(control), control);
    // Every miss hides the streak label; when it is hidden already there is nothing to repaint.
    if (widget->isHidden() == !visible) return;
    widget->setVisible(visible);
    if (visible) {
        widget->repaint();
    } else {
        m_window->repaint(widget->geometry());
    }
}

void WindowLayer::set_period(std::string_view timer, std::int32_t ms) {
    DrillTimer* target = need(m_window->timer(timer), timer);
    // A handler still running after the close must not start the timers again.
    if (!m_closed) target->set_period(ms);
}

void WindowLayer::set_position(std::string_view bar, std::int32_t position) {
    need(m_window->timing_bar(bar), bar)->set_stored_position(position);
}

std::int32_t WindowLayer::get_position(std::string_view bar) {
    return need(m_window->timing_bar(bar), bar)->stored_position();
}

void WindowLayer::set_background(std::uint32_t colour) { m_window->set_background_colour(colour); }

void WindowLayer::set_focus(std::string_view control) {
    need(m_window->widget(control), control)->setFocus(Qt::OtherFocusReason);
}

void WindowLayer::process_events() {
    if (m_closed) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < max_dispatch_rounds && !m_closed; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

void WindowLayer::sleep_ms(std::int32_t ms) {
    // After the close the handlers still waiting run to their end at once, so the game ends
    // without their pauses.
    if (ms > 0 && !m_closed) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WindowLayer::seed_random() { m_random.seed_random(); }

std::int32_t WindowLayer::random_int(std::int32_t low, std::int32_t high) {
    return m_random.random_int(low, high);
}

std::string WindowLayer::to_text(std::int32_t n) { return std::to_string(n); }

void WindowLayer::play_sound(ByteView wav) {
    if (m_play_sound) m_play_sound(wav);
}

}  // namespace zindrav
