#include "desktop/window_frame.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "desktop/client_size.h"
#include "desktop/destroyed_window_watch.h"
#include "desktop/launch_token.h"
#include "desktop/title_bar.h"
#include "desktop/window_placement.h"
#include "window/device_pixels.h"
#include "window/window_design.h"

namespace zindrav {

namespace {

constexpr Qt::WindowStates resized_states = Qt::WindowMaximized | Qt::WindowFullScreen;
// Compositors answer a state request within a frame or two.
constexpr int unanswered_ms = 1000;
// The border of the game's own frame, around the title bar and the client area.
constexpr int border_px = 1;

bool on_wayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

WindowFrame::WindowFrame(GameWindow& window) : QObject(&window), m_window(window) {
    m_window.installEventFilter(this);
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::set_client_size(QSize client) {
    m_window.set_client_area(client, m_own_frame);
    if (!m_title_bar) return;
    m_title_bar->setGeometry(m_own_frame.left(), m_own_frame.top() - TitleBar::height_px,
                             client.width(), TitleBar::height_px);
}

void WindowFrame::show_title_bar() {
    if (m_title_bar) return;
    m_title_bar = new TitleBar(&m_window);
    m_own_frame = QMargins(border_px, border_px + TitleBar::height_px, border_px, border_px);
    const design::Window& w = design::window;
    const QSize left = QSize(w.outer_width, w.outer_height).shrunkBy(m_own_frame);
    set_client_size(left.expandedTo(QSize(w.least_client_width, w.least_client_height)));
}

void WindowFrame::paint_border() {
    if (!m_title_bar) return;
    // The border of the game's own frame, in the outline colour of the Fusion style. The window
    // is in its paint event: its background is filled, its children are still to come.
    QPainter painter(&m_window);
    const QColor outline = QApplication::palette().color(QPalette::Window).darker(140);
    // In device pixels, from the window's edge to where the title bar and the client area
    // begin, so that at a fractional scale neither a face-coloured line nor a gap is left.
    const DevicePixels device(painter);
    const QRect outer = device.of(QRectF(m_window.rect()));
    const QRect inside_border = device.of(QRectF(
        m_window.rect().marginsRemoved(QMargins(border_px, border_px, border_px, border_px))));
    painter.setClipRegion(QRegion(outer).subtracted(QRegion(inside_border)));
    painter.fillRect(outer, outline);
}

void WindowFrame::show_centred() {
    centre_on_screen();
    // The game's own frame takes the place of the window system's.
    m_fitting = !m_title_bar;
    // A compositor that decorates the window itself reports no frame, ever; Qt's own title bar,
    // where it draws one, reports its frame once shown.
    if (m_fitting && on_wayland()) set_client_size(client_size_in(unreported_server_frame()));
    m_window.show();
    hand_over_launch_token(m_window);
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        m_destroyed_watch = std::make_unique<DestroyedWindowWatch>(m_window);
    watch_window_states();
    fit_to_frame();
}

void WindowFrame::watch_window_states() {
    QWindow* handle = m_window.windowHandle();
    if (!on_wayland() || !handle) return;
    // A Wayland compositor that maximises a window (the maximise button Qt draws in the title bar
    // asks it to) ends the connection if the window's next frame has another size than it gives.
    // A request is seen here before the compositor answers it: no frame is drawn until the
    // compositor has taken the window back to normal (refuse_resized_state asks it to), so none
    // can be of the wrong size; but see show_given_size.
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (!(state & resized_states) || !m_window.updatesEnabled()) return;
        m_window.setUpdatesEnabled(false);
        m_unanswered.start();
    });
    handle->installEventFilter(this);
    // A compositor that refuses a fixed-size window the state may not answer at all.
    m_unanswered.setSingleShot(true);
    m_unanswered.setInterval(unanswered_ms);
    connect(&m_unanswered, &QTimer::timeout, this, [this] {
        QWindow* shown = m_window.windowHandle();
        shown->setWindowStates(shown->windowStates() & ~resized_states);
        m_window.setUpdatesEnabled(true);
    });
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        window_event(event);
    } else if (watched == m_window.windowHandle()) {
        platform_window_event(event);
    }
    return QObject::eventFilter(watched, event);
}

void WindowFrame::window_event(QEvent* event) {
    // The frame is known once the window manager has framed the window (X11) or the toolkit has
    // decorated it (Wayland); one of these follows each.
    switch (event->type()) {
        case QEvent::Resize:
            show_given_size();
            fit_to_frame();
            break;
        case QEvent::Move:
        case QEvent::Show:
            fit_to_frame();
            break;
        case QEvent::Paint:
            fit_to_frame();
            paint_border();
            // Asks once the frame being painted is out.
            ask_normal_after_frame();
            break;
        case QEvent::WindowStateChange:
            refuse_resized_state();
            break;
        default:
            break;
    }
}

void WindowFrame::platform_window_event(QEvent* event) {
    // The compositor's own state changes reach the platform window as spontaneous events.
    if (event->type() != QEvent::WindowStateChange || !event->spontaneous()) return;
    m_unanswered.stop();
    if (m_window.windowHandle()->windowStates() & resized_states) return;
    // Where the toolkit took the compositor's size, it may keep it on the way back.
    if (m_window.size() != m_window.minimumSize()) m_window.resize(m_window.minimumSize());
    m_window.setUpdatesEnabled(true);
}

void WindowFrame::refuse_resized_state() {
    if (!(m_window.windowState() & resized_states)) return;
    // A window manager may maximise or fullscreen a window of fixed size all the same; the game
    // goes back to normal, once the window system has settled the change it announced.
    QMetaObject::invokeMethod(
        this, [this] { m_window.setWindowState(m_window.windowState() & ~resized_states); },
        Qt::QueuedConnection);
}

void WindowFrame::show_given_size() {
    // Qt 6.8, unlike 6.4, takes the size a compositor gives with a maximised or fullscreen state,
    // whatever the window's fixed size. Weston then takes no other state request until a frame of
    // that size has come, and ends the connection on a frame of another: one is drawn, and the
    // game asks for the normal state again once it is out.
    if (!on_wayland() || m_window.updatesEnabled() || m_window.size() == m_window.minimumSize())
        return;
    if (!(m_window.windowHandle()->windowStates() & resized_states)) return;
    m_owes_frame = true;
    m_window.setUpdatesEnabled(true);
}

void WindowFrame::ask_normal_after_frame() {
    if (!m_owes_frame) return;
    m_owes_frame = false;
    QTimer::singleShot(0, this, [this] {
        QWindow* shown = m_window.windowHandle();
        shown->setWindowStates(shown->windowStates() & ~resized_states);
        m_unanswered.start();
    });
}

void WindowFrame::centre_on_screen() {
    // A Wayland client cannot place its window.
    if (on_wayland()) return;
    const QScreen* shown_on = m_window.screen();
    if (!shown_on) return;
    // The window's place is its frame's top-left corner.
    m_window.move(centred_place(shown_on->geometry(), shown_on->availableGeometry(),
                                m_window.frameGeometry().size()));
}

void WindowFrame::fit_to_frame() {
    const QWindow* handle = m_window.windowHandle();
    if (!m_fitting || !handle) return;
    // Qt's offscreen platform makes up a frame of its own and cannot change size hints.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) return;
    m_fitting = false;
    set_client_size(client_size_in(frame));
    centre_on_screen();
}

}  // namespace zindrav
