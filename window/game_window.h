#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QMargins>
#include <QTimer>
#include <QWidget>

#include "drill_timer.h"
#include "key_sink.h"
#include "media.h"
#include "picture_box.h"
#include "timing_bar.h"
#include "title_bar.h"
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

    // Shows the window centred on its screen by its outer size. Once the window system reports
    // the frame, the client area is fitted so that frame and client make the design's outer size,
    // and the window is centred again; where the compositor places windows it is left to it.
    void show_centred();
    // Puts the game's own title bar above the client area, which then takes what the bar and a
    // thin border leave of the design's outer size. For where nothing else draws a title bar;
    // call before the window is shown.
    void show_title_bar();
    // Stops every timer; the window stays quiet until it is destroyed.
    void stop_timers();
    // Clears every control's event action.
    void forget_actions();

    std::function<void()> on_closed;

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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
    void centre_on_screen();
    void fit_to_frame();
    void watch_window_states();
    void show_given_size();
    void ask_normal_after_frame();
    void set_client_size(QSize client);

    // The design's client area: every control (the timers too) lies in it, at the design's
    // coordinates, in the design's order.
    QWidget* m_area;
    TitleBar* m_title_bar = nullptr;
    // What the game draws itself around the client area.
    QMargins m_own_frame;
    std::vector<Entry> m_controls;
    std::uint32_t m_background = default_colour;
    bool m_fitting = false;
    // A frame at the size the compositor gave is due before it takes a state request.
    bool m_owes_frame = false;
    QTimer m_unanswered;
};

}  // namespace zindrav
