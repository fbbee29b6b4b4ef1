#include "window/window_layer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "window/control_widgets.h"

namespace zindrav {

namespace {

// A pass ends when nothing is left to dispatch; a 10 ms timer can keep one busy, so bound it.
constexpr int max_dispatch_rounds = 16;

}  // namespace

WindowLayer::WindowLayer(const Media& media, std::span<const RenditionSet> renditions)
    : m_window(std::make_unique<GameWindow>(media, renditions)) {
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

void WindowLayer::on_created(Action action) { m_on_created = std::move(action); }

void WindowLayer::on_tick(std::string_view timer, Action action) {
    need(m_window->timer(timer), timer)->on_tick = std::move(action);
}

void WindowLayer::on_got_focus(std::string_view bar, Action action) {
    need(m_window->timing_bar(bar), bar)->on_got_focus = std::move(action);
}

void WindowLayer::on_key_down(std::string_view sink, KeyHandler action) {
    need(m_window->key_sink(sink), sink)->on_key_down = [this](const KeyPress& press) {
        m_keys.push(press);
    };
    m_keys.set_handler(std::move(action));
}

void WindowLayer::forget_actions() {
    m_on_created = nullptr;
    m_keys.set_handler(nullptr);
    m_window->forget_actions();
}

void WindowLayer::start(const Action& show) {
    if (m_on_created) m_on_created();
    if (show) {
        show();
    } else {
        m_window->show();
    }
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
        widget->parentWidget()->repaint(widget->geometry());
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

}  // namespace zindrav
