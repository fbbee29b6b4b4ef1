#include "window/key_sink.h"

#include <QKeyEvent>

#include "window/key_codes.h"

namespace zindrav {

KeySink::KeySink(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

bool KeySink::event(QEvent* event) {
    // Qt would move the focus on Tab; the window has no tab stop, so the key is simply consumed.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (is_focus_navigation(key->key(), key->modifiers())) return true;
    }
    return QWidget::event(event);
}

void KeySink::keyPressEvent(QKeyEvent* event) {
    const auto press = translate_key(*event);
    if (press && on_key_down) on_key_down(*press);
}

void KeySink::paintEvent(QPaintEvent* /*event*/) {}

}  // namespace zindrav
