#pragma once

#include <QAbstractButton>

namespace zindrav {

// A button of the game's own title bar: a drawn glyph, a lighter or (for the close) red face
// under the pointer, a darker one while pressed. It never takes the keyboard focus.
class TitleButton : public QAbstractButton {
  public:
    enum class Glyph { minimise, close };

    TitleButton(Glyph glyph, QWidget* parent);
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QColor face() const;
    void draw_glyph(QPainter& painter, const QColor& colour) const;

    Glyph m_glyph;
    bool m_hovered = false;
};

}  // namespace zindrav
