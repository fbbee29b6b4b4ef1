#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QWidget>

#include "drill/media.h"
#include "window/drill_timer.h"
#include "window/key_sink.h"
#include "window/picture_box.h"
#include "window/timing_bar.h"
#include "window/window_design.h"

namespace zindrav {

// The game window built from the design table: its controls, found by their design names.
class GameWindow : public QWidget {
  public:
    // Builds the window and its controls hidden; the marker timer runs from here on. The
    // renditions, which draw the built-in pictures on scaled screens, live as long as the window.
    explicit GameWindow(const Media& media, std::span<const RenditionSet> renditions = {});

    // Each returns nullptr when no control of that kind has the name.
    PictureBox* picture_box(std::string_view name) const;
    QLabel* label(std::string_view name) const;
    TimingBar* timing_bar(std::string_view name) const;
    DrillTimer* timer(std::string_view name) const;
    KeySink* key_sink(std::string_view name) const;
    QWidget* widget(std::string_view name) const;

    void set_background_colour(std::uint32_t colour_value);
    std::uint32_t background_colour() const { return m_background; }

    // Gives the client area its size and the window the size of the client area and what the
    // game draws around it (nothing, or its own title bar and border).
    void set_client_area(QSize client, QMargins around);
    // Stops every timer; the window stays quiet until it is destroyed.
    void stop_timers();
    // Clears every control's event action.
    void forget_actions();

    std::function<void()> on_closed;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Entry {
        std::string_view name;
        design::Kind kind;
        QObject* object;
    };

    QObject* find(std::string_view name, design::Kind kind) const;
    void build(const design::Control& control, const Media& media);
    QWidget* build_widget(const design::Control& control, const Media& media);
    void place_zone_marks();

    // The design's client area: every control (the timers too) lies in it, at the design's
    // coordinates, in the design's order.
    QWidget* m_area;
    std::span<const RenditionSet> m_renditions;
    std::vector<Entry> m_controls;
    std::uint32_t m_background = default_colour;
};

}  // namespace zindrav
