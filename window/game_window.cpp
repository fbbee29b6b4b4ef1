#include "game_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "colour_value.h"
#include "control_names.h"
#include "control_widgets.h"
#include "window_placement.h"

namespace zindrav {

namespace {

constexpr Qt::WindowStates resized_states = Qt::WindowMaximized | Qt::WindowFullScreen;
// Compositors answer a state request within a frame or two.
constexpr int unanswered_ms = 1000;
// The border of the game's own frame, around the title bar and the client area.
constexpr int border_px = 1;

bool on_wayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

GameWindow::GameWindow(const Media& media) : m_area(new QWidget(this)) {
    const design::Window& w = design::window;
    setWindowTitle(QString::fromUtf8(w.caption.data(), static_cast<qsizetype>(w.caption.size())));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    set_client_size(QSize(w.client_width, w.client_height));
    setAutoFillBackground(true);
    set_background_colour(w.background);
    // Back to front, so that each control is created in front of those behind it.
    for (auto it = design::controls.rbegin(); it != design::controls.rend(); ++it)
        build(*it, media);
    place_zone_marks();
}

void GameWindow::build(const design::Control& control, const Media& media) {
    if (control.kind == design::Kind::timer) {
        auto* timer = new DrillTimer(m_area);
        timer->set_period(control.period_ms);
        m_controls.push_back({control.name, control.kind, timer});
        return;
    }
    QWidget* widget = build_widget(control, media);
    widget->setObjectName(
        QString::fromUtf8(control.name.data(), static_cast<qsizetype>(control.name.size())));
    widget->setGeometry(control.left, control.top, control.width, control.height);
    // The key sink must be shown to take the focus; it lies outside the client area all the same.
    widget->setVisible(control.visible || control.kind == design::Kind::drawing_board);
    m_controls.push_back({control.name, control.kind, widget});
}

QWidget* GameWindow::build_widget(const design::Control& control, const Media& media) {
    switch (control.kind) {
        case design::Kind::picture_box:
            return make_picture_box(m_area, control, media);
        case design::Kind::slider_bar:
            return make_timing_bar(m_area, design::timing_bar);
        case design::Kind::label:
            return make_plain_label(m_area, control);
        case design::Kind::transparent_label:
            return make_transparent_label(m_area, control);
        case design::Kind::drawing_board:
            return new KeySink(m_area);
        case design::Kind::timer:
            break;
    }
    return nullptr;
}

void GameWindow::place_zone_marks() {
    TimingBar* bar = timing_bar(names::timing_bar);
    QWidget* mark = widget(names::zone_mark);
    QWidget* hidden_mark = widget(names::hidden_zone_mark);
    const int left = zone_mark_left(*bar, mark->width());
    mark->move(left, mark->y());
    hidden_mark->move(left + 1, hidden_mark->y());
}

QObject* GameWindow::find(std::string_view name, design::Kind kind) const {
    for (const Entry& entry : m_controls) {
        if (entry.name == name && entry.kind == kind) return entry.object;
    }
    return nullptr;
}

PictureBox* GameWindow::picture_box(std::string_view name) const {
    return static_cast<PictureBox*>(find(name, design::Kind::picture_box));
}

QLabel* GameWindow::label(std::string_view name) const {
    if (QObject* found = find(name, design::Kind::transparent_label))
        return static_cast<QLabel*>(found);
    return static_cast<QLabel*>(find(name, design::Kind::label));
}

TimingBar* GameWindow::timing_bar(std::string_view name) const {
    return static_cast<TimingBar*>(find(name, design::Kind::slider_bar));
}

DrillTimer* GameWindow::timer(std::string_view name) const {
    return static_cast<DrillTimer*>(find(name, design::Kind::timer));
}

KeySink* GameWindow::key_sink(std::string_view name) const {
    return static_cast<KeySink*>(find(name, design::Kind::drawing_board));
}

QWidget* GameWindow::widget(std::string_view name) const {
    for (const Entry& entry : m_controls) {
        if (entry.name == name && entry.kind != design::Kind::timer)
            return static_cast<QWidget*>(entry.object);
    }
    return nullptr;
}

void GameWindow::set_background_colour(std::uint32_t colour_value) {
    m_background = colour_value;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, to_qcolor(colour_value));
    setPalette(shades);
}

void GameWindow::set_client_size(QSize client) {
    m_area->setFixedSize(client);
    m_area->move(m_own_frame.left(), m_own_frame.top());
    setFixedSize(client.grownBy(m_own_frame));
    if (!m_title_bar) return;
    m_title_bar->setGeometry(m_own_frame.left(), m_own_frame.top() - TitleBar::height_px,
                             client.width(), TitleBar::height_px);
}

void GameWindow::show_title_bar() {
    if (m_title_bar) return;
    m_title_bar = new TitleBar(this);
    m_own_frame = QMargins(border_px, border_px + TitleBar::height_px, border_px, border_px);
    const design::Window& w = design::window;
    const QSize left = QSize(w.outer_width, w.outer_height).shrunkBy(m_own_frame);
    set_client_size(left.expandedTo(QSize(w.least_client_width, w.least_client_height)));
}

void GameWindow::paintEvent(QPaintEvent*) {
    if (!m_title_bar) return;
    // The border of the game's own frame, in the outline colour of the Fusion style.
    QPainter painter(this);
    painter.setPen(QApplication::palette().color(QPalette::Window).darker(140));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GameWindow::show_centred() {
    centre_on_screen();
    // The game's own frame takes the place of the window system's.
    m_fitting = !m_title_bar;
    show();
    watch_window_states();
    fit_to_frame();
}

void GameWindow::watch_window_states() {
    if (!on_wayland() || !windowHandle()) return;
    // A Wayland compositor that maximises a window (the maximise button Qt draws in the title bar
    // asks it to) ends the connection if the window's next frame has another size than it gives.
    // A request is seen here before the compositor answers it: no frame is drawn until the
    // compositor has taken the window back to normal (changeEvent asks it to), so none can be
    // of the wrong size; but see show_given_size.
    connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (!(state & resized_states) || !updatesEnabled()) return;
        setUpdatesEnabled(false);
        m_unanswered.start();
    });
    windowHandle()->installEventFilter(this);
    // A compositor that refuses a fixed-size window the state may not answer at all.
    m_unanswered.setSingleShot(true);
    m_unanswered.setInterval(unanswered_ms);
    connect(&m_unanswered, &QTimer::timeout, this, [this] {
        windowHandle()->setWindowStates(windowHandle()->windowStates() & ~resized_states);
        setUpdatesEnabled(true);
    });
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    // The compositor's own state changes reach the platform window as spontaneous events.
    if (watched == windowHandle() && event->type() == QEvent::WindowStateChange &&
        event->spontaneous()) {
        m_unanswered.stop();
        if (!(windowHandle()->windowStates() & resized_states)) {
            // Where the toolkit took the compositor's size, it may keep it on the way back.
            if (size() != minimumSize()) resize(minimumSize());
            setUpdatesEnabled(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GameWindow::show_given_size() {
    // Qt 6.8, unlike 6.4, takes the size a compositor gives with a maximised or fullscreen state,
    // whatever the window's fixed size. Weston then takes no other state request until a frame of
    // that size has come, and ends the connection on a frame of another: one is drawn, and the
    // game asks for the normal state again once it is out.
    if (!on_wayland() || updatesEnabled() || size() == minimumSize()) return;
    if (!(windowHandle()->windowStates() & resized_states)) return;
    m_owes_frame = true;
    setUpdatesEnabled(true);
}

void GameWindow::ask_normal_after_frame() {
    if (!m_owes_frame) return;
    m_owes_frame = false;
    QTimer::singleShot(0, this, [this] {
        windowHandle()->setWindowStates(windowHandle()->windowStates() & ~resized_states);
        m_unanswered.start();
    });
}

void GameWindow::centre_on_screen() {
    // A Wayland client cannot place its window.
    if (on_wayland()) return;
    const QScreen* shown_on = screen();
    if (!shown_on) return;
    // The window's place is its frame's top-left corner.
    move(
        centred_place(shown_on->geometry(), shown_on->availableGeometry(), frameGeometry().size()));
}

void GameWindow::fit_to_frame() {
    const QWindow* handle = windowHandle();
    if (!m_fitting || !handle || handle->frameMargins().isNull()) return;
    // Qt's offscreen platform makes up a frame of its own and cannot change size hints.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
    m_fitting = false;
    const design::Window& w = design::window;
    const QMargins frame = handle->frameMargins();
    set_client_size(
        QSize(std::max(w.outer_width - frame.left() - frame.right(), w.least_client_width),
              std::max(w.outer_height - frame.top() - frame.bottom(), w.least_client_height)));
    centre_on_screen();
}

bool GameWindow::event(QEvent* event) {
    // The frame is known once the window manager has framed the window (X11) or the toolkit has
    // decorated it (Wayland); one of these follows each.
    if (event->type() == QEvent::Resize) show_given_size();
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint:
            fit_to_frame();
            break;
        default:
            break;
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint) ask_normal_after_frame();
    return handled;
}

void GameWindow::stop_timers() {
    for (const Entry& entry : m_controls) {
        if (entry.kind == design::Kind::timer) static_cast<DrillTimer*>(entry.object)->stop();
    }
}

void GameWindow::forget_actions() {
    for (const Entry& entry : m_controls) {
        switch (entry.kind) {
            case design::Kind::timer:
                static_cast<DrillTimer*>(entry.object)->on_tick = nullptr;
                break;
            case design::Kind::slider_bar:
                static_cast<TimingBar*>(entry.object)->on_got_focus = nullptr;
                break;
            case design::Kind::drawing_board:
                static_cast<KeySink*>(entry.object)->on_key_down = nullptr;
                break;
            default:
                break;
        }
    }
}

void GameWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & resized_states)) return;
    // A window manager may maximise or fullscreen a window of fixed size all the same; the game
    // goes back to normal, once the window system has settled the change it announced.
    QMetaObject::invokeMethod(
        this, [this] { setWindowState(windowState() & ~resized_states); }, Qt::QueuedConnection);
}

void GameWindow::closeEvent(QCloseEvent* event) {
    stop_timers();
    event->accept();
    if (on_closed) on_closed();
}

}  // namespace zindrav
