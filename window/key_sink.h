#pragma once

#include <QWidget>

#include "common/key_press.h"

namespace zindrav {

// Holds the keyboard focus while never being seen: it lies wholly outside the client area.
// Every key-down reaches on_key_down, auto-repeats included, except Tab and Shift+Tab.
class KeySink : public QWidget {
  public:
    explicit KeySink(QWidget* parent);

    KeyHandler on_key_down;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zindrav
