#pragma once

#include <QMenu>
#include <QWidget>

#include "desktop/title_button.h"

namespace zindrav {

// The title bar the game draws where nothing else would offer only what the window allows: the
// window's icon and caption, a minimise and a close button. Dragging it moves the window; a
// double click does nothing, since the window keeps its size. A right-click on it, or a click on
// its icon, opens the window menu, as a desktop's own frame does.
class TitleBar : public QWidget {
  public:
    static constexpr int height_px = 26;

    explicit TitleBar(QWidget* window);

    // The window's caption as the bar shows it, elided to the space between icon and buttons.
    QString shown_caption() const;
    QRect caption_space() const;
    QRect icon_place() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void fit_caption_font();

    bool m_font_fitted = false;
    TitleButton* m_minimise;
    TitleButton* m_close;
    QMenu* m_menu;
};

}  // namespace zindrav
