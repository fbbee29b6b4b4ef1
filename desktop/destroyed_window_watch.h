#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

namespace zindrav {

// Another X client may destroy the game's window (XDestroyWindow, as `xdotool windowclose`
// does); Qt 6.4 and 6.8 then go on running with no window and nothing to close. The watch closes
// the window as its close button would, so the game ends as after any close, and keeps out of the
// terminal the errors Qt then meets on the window that is no longer there. For X11 only; install
// once the window is shown.
class DestroyedWindowWatch final : public QAbstractNativeEventFilter {
  public:
    explicit DestroyedWindowWatch(QWidget& window);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    QWidget& m_window;
    const WId m_id;
    bool m_destroyed = false;
};

}  // namespace zindrav
