/*
 * Builds a fixed-size window from the design table and keeps one list of the objects it made,
 * which the later lookups and sweeps walk. The constructor sizes the client area, creates the
 * controls inside it and then lines the zone marks up with the slider. Lookups match on name and
 * kind, and the recorded kind is what makes the casts to concrete types valid. Closing stops the
 * timers before on_closed is called.
 */
#include "window/game_window.h"

#include <QCloseEvent>

#include "drill/control_names.h"
#include "window/colour_value.h"
#include "window/control_widgets.h"

namespace zindrav {

GameWindow::GameWindow(const Media& media, std::span<const RenditionSet> renditions)
    : m_area(new QWidget(this)), m_renditions(renditions) {
    const design::Window& w = design::window;
    setWindowTitle(QString::fromUtf8(w.caption.data(), static_cast<qsizetype>(w.caption.size())));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    set_client_area(QSize(w.client_width, w.client_height), QMargins());
    setAutoFillBackground(true);
    set_background_colour(w.background);
    // Back to front, so that each control is created in front of those behind it.
    for (auto it = design::controls.rbegin(); it != design::controls.rend(); ++it)
        build(*it, media);
    place_zone_marks();
}

// A timer has no geometry or visibility, so it is recorded and the method returns early. A
// positive period starts it at once, but its ticks do nothing until on_tick is set.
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
    // The entry keeps a view of the name, not a copy, so the design's text must outlive the
    // window.
    m_controls.push_back({control.name, control.kind, widget});
}

// Returns nullptr for a timer, which build has already dealt with; build uses the result
// unchecked, so a new kind needs a case here.
QWidget* GameWindow::build_widget(const design::Control& control, const Media& media) {
    switch (control.kind) {
        case design::Kind::picture_box:
            return make_picture_box(m_area, control, media, m_renditions);
        case design::Kind::slider_bar:
            // The range, ticks and position come from design::timing_bar; the control entry
            // supplies only the name, geometry and visibility, applied in build.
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

// Runs after the controls are built, because the left edge is worked out from the slider's placed
// geometry and the mark's width. The design must hold all three names, as the pointers are used
// directly. Only the horizontal position changes.
void GameWindow::place_zone_marks() {
    TimingBar* bar = timing_bar(names::timing_bar);
    QWidget* mark = widget(names::zone_mark);
    QWidget* hidden_mark = widget(names::hidden_zone_mark);
    const int left = zone_mark_left(*bar, mark->width());
    mark->move(left, mark->y());
    // The hidden mark sits one pixel further right: with the first mark at 120 it goes to 121.
    hidden_mark->move(left + 1, hidden_mark->y());
}

// The list runs back to front, so if two controls shared a name and kind, the one later in the
// design table would be found.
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
    // The transparent kind is tried first, so it wins if a plain label has the same name.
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

// Skips timers, which are not widgets and must not be cast to QWidget.
QWidget* GameWindow::widget(std::string_view name) const {
    for (const Entry& entry : m_controls) {
        if (entry.name == name && entry.kind != design::Kind::timer)
            return static_cast<QWidget*>(entry.object);
    }
    return nullptr;
}

void GameWindow::set_background_colour(std::uint32_t colour_value) {
    // The raw number is kept because the colour it gives may come from the palette and could not
    // be turned back into it.
    m_background = colour_value;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, to_qcolor(colour_value));
    setPalette(shades);
}

// A 400 by 300 client with margins of 1 left, 30 top, 1 right and 1 bottom gives a 402 by 331
// window, with the area at (1, 30). The controls are children of the area, so they move with it
// and keep their design coordinates.
void GameWindow::set_client_area(QSize client, QMargins around) {
    m_area->setFixedSize(client);
    m_area->move(around.left(), around.top());
    setFixedSize(client.grownBy(around));
}

void GameWindow::stop_timers() {
    for (const Entry& entry : m_controls) {
        if (entry.kind == design::Kind::timer) static_cast<DrillTimer*>(entry.object)->stop();
    }
}

// Afterwards no control can call into whatever its action captured. The timers keep running unless
// stop_timers is called too, and on_closed is left in place.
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

void GameWindow::closeEvent(QCloseEvent* event) {
    // The timers stop first, so no tick can arrive if on_closed runs an event loop.
    stop_timers();
    event->accept();
    if (on_closed) on_closed();
}

}  // namespace zindrav
