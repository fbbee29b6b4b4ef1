#pragma once

#include <functional>

#include <QFont>
#include <QLabel>

namespace zindrav {

// A label whose font is fitted to its box when it is first painted rather than when it is made.
// Fitting measures the text, which loads the font files; done at the first paint, that happens
// after the window is mapped, as it does for any plain label, instead of holding the map back.
class FittedLabel : public QLabel {
  public:
    FittedLabel(QWidget* parent, std::function<QFont()> fit);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Empty once the font is fitted.
    std::function<QFont()> m_fit;
};

}  // namespace zindrav
