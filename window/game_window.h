#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "drill_timer.h"
#include "key_sink.h"
#include "media.h"
#include "picture_box.h"
#include "timing_bar.h"
#include "window_design.h"

namespace zindrav {

// The game window built from the design table: its controls, found by their design names.
class GameWindow : public QWidget {
  public:
    // Builds the window and its controls hidden; the marker timer runs from here on.
    explicit GameWindow(const Media& media);

    // Each returns nullptr when no control of that kind has the name.
    PictureBox* picture_box(std::string_view name) const;
    QLabel* label(std::string_view name) const;
    TimingBar* timing_bar(std::string_view name) const;
    DrillTimer* timer(std::string_view name) const;
    KeySink* key_sink(std::string_view name) const;
    QWidget* widget(std::string_view name) const;

    void set_background_colour(std::uint32_t colour_value);
    std::uint32_t background_colour() const { return m_background; }

    // Centred on the screen by its outer size.
    void show_centred();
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

    std::vector<Entry> m_controls;
    std::uint32_t m_background = default_colour;
};

}  // namespace zindrav
