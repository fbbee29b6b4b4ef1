#pragma once

#include <functional>

#include <QSlider>

namespace zindrav {

// A slider that remembers the position last written apart from where its thumb can stand, so a
// read gives back exactly what was written.
class TimingBar : public QSlider {
  public:
    static constexpr int max_stored = 32767;

    explicit TimingBar(QWidget* parent);

    // Raises no event.
    void set_stored_position(int position);
    int stored_position() const { return m_stored; }

    // The thumb's rectangle in bar coordinates when it stands at the given slider value.
    QRect thumb_rect_at(int value) const;

    std::function<void()> on_got_focus;

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    int m_stored = 0;
    bool m_writing = false;
};

}  // namespace zindrav
