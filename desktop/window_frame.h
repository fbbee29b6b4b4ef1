#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <memory>

#include "window/game_window.h"

namespace zindrav {

class DestroyedWindowWatch;
class TitleBar;

// How the game window sits on the desktop: centred by its outer size, its client area fitted to
// the frame the window system draws (or to the game's own title bar and border where nothing
// else draws one), and maximise and fullscreen refused. Lives as long as the window.
class WindowFrame : public QObject {
  public:
    explicit WindowFrame(GameWindow& window);
    ~WindowFrame() override;

    // Shows the window centred on its screen by its outer size. Once the window system reports
    // the frame, the client area is fitted so that frame and client make the design's outer size,
    // and the window is centred again; where the compositor places windows it is left to it.
    void show_centred();
    // Puts the game's own title bar above the client area, which then takes what the bar and a
    // thin border leave of the design's outer size. For where nothing else draws a title bar;
    // call before the window is shown.
    void show_title_bar();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void window_event(QEvent* event);
    void platform_window_event(QEvent* event);
    void centre_on_screen();
    void fit_to_frame();
    void watch_window_states();
    void refuse_resized_state();
    void show_given_size();
    void ask_normal_after_frame();
    void set_client_size(QSize client);
    void paint_border();

    GameWindow& m_window;
    TitleBar* m_title_bar = nullptr;
    // What the game draws itself around the client area.
    QMargins m_own_frame;
    bool m_fitting = false;
    // A frame at the size the compositor gave is due before it takes a state request.
    bool m_owes_frame = false;
    QTimer m_unanswered;
    std::unique_ptr<DestroyedWindowWatch> m_destroyed_watch;
};

}  // namespace zindrav
