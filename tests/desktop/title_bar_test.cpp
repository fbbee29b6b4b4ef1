#include <QAbstractButton>
#include <QMenu>
#include <QScreen>
#include <functional>
#include <optional>
#include <utility>

#include "desktop/title_bar.h"
#include "desktop/window_menu.h"
#include "window/window_design.h"
#include "window_fixture.h"

namespace zindrav::testing {
namespace {

// TitleBar has no Q_OBJECT, so Qt 6.8's findChild<TitleBar*> would not compile.
TitleBar* title_bar_of(QWidget& window) {
    return dynamic_cast<TitleBar*>(window.findChild<QWidget*>(QStringLiteral("title_bar")));
}

// The game's own title bar, as the program shows it where nothing else draws one.
class TitleBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame().show_title_bar();
        game.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    void TearDown() override { window().hide(); }

    GameWindow& window() { return game.window(); }
    WindowFrame& frame() { return game.frame(); }
    TitleBar* bar() { return title_bar_of(window()); }
    QAbstractButton* button(const char* name) {
        return bar()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QColor colour_at_centre(QWidget* widget) {
        return widget->grab().toImage().pixelColor(widget->rect().center());
    }

    // What the window system was last given to show of the bar: the window's backing store, not
    // a fresh rendering, so a repaint that never came is seen.
    QImage shown(QWidget* part) {
        const QImage whole = window().screen()->grabWindow(window().winId()).toImage();
        return whole.copy(QRect(part->mapTo(&window(), QPoint(0, 0)), part->size()));
    }
    // The darkest grey of the pixels in the rectangle: the ink of a text or glyph on the bar.
    static int darkest(const QImage& image, QRect within) {
        int least = 255;
        for (int y = within.top(); y <= within.bottom(); ++y) {
            for (int x = within.left(); x <= within.right(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        }
        return least;
    }

    RecordingSound sound;
    Game game{sound};
};

TEST_F(TitleBarTest, OffersMinimiseAndCloseButNoMaximise) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    QStringList names;
    for (const QAbstractButton* b : bar()->findChildren<QAbstractButton*>())
        names.push_back(b->objectName());
    names.sort();
    EXPECT_EQ(names,
              QStringList({QStringLiteral("close_button"), QStringLiteral("minimise_button")}));
    EXPECT_EQ(button("close_button")->geometry().right(), bar()->width() - 1);
    EXPECT_LT(button("minimise_button")->x(), button("close_button")->x());
}

TEST_F(TitleBarTest, OuterSizeIsTheDesignsWithTheControlsBelowTheBar) {
    const design::Window& w = design::window;
    EXPECT_EQ(window().size(), QSize(w.outer_width, w.outer_height));
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    QWidget* area = window().widget(names::key_sink)->parentWidget();
    EXPECT_GE(area->y(), bar()->geometry().bottom() + 1);
    EXPECT_GE(area->width(), w.least_client_width);
    EXPECT_GE(area->height(), w.least_client_height);
    EXPECT_TRUE(window().rect().contains(area->geometry()));
    // The controls keep the design's coordinates, inside the client area.
    for (const design::Control& c : design::controls) {
        if (c.kind == design::Kind::timer || !c.visible) continue;
        QWidget* control = window().widget(c.name);
        EXPECT_EQ(control->parentWidget(), area) << c.role;
        EXPECT_EQ(control->y(), c.top) << c.role;
        // The zone marks stand where the timing bar puts its zone.
        if (c.name != names::zone_mark && c.name != names::hidden_zone_mark) {
            EXPECT_EQ(control->x(), c.left) << c.role;
        }
        EXPECT_TRUE(area->rect().contains(control->geometry())) << c.role;
    }
}

TEST_F(TitleBarTest, CloseButtonClosesTheGame) {
    QTest::mouseClick(button("close_button"), Qt::LeftButton);
    EXPECT_TRUE(game.layer().closed());
    EXPECT_FALSE(window().isVisible());
}

// The window menu, as a desktop's own frame opens it: a right-click anywhere on the bar, or a
// click on its icon.
struct MenuOpening {
    const char* name;
    Qt::MouseButton button;
    std::function<QPoint(const TitleBar&)> where;
};

const MenuOpening menu_openings[] = {
    {"right-click on the caption", Qt::RightButton,
     [](const TitleBar& bar) { return bar.caption_space().center(); }},
    {"right-click on the icon", Qt::RightButton,
     [](const TitleBar& bar) { return bar.icon_place().center(); }},
    {"click on the icon", Qt::LeftButton,
     [](const TitleBar& bar) { return bar.icon_place().center(); }},
};

class TitleBarMenuTest : public TitleBarTest {
  protected:
    QMenu* open_menu(const MenuOpening& opening) {
        // Through the window, as the window system delivers a click: Qt makes the context menu
        // event from it.
        QTest::mouseClick(window().windowHandle(), opening.button, {},
                          bar()->mapTo(&window(), opening.where(*bar())));
        if (!wait_until([] { return QApplication::activePopupWidget() != nullptr; }, 3000))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QStringList texts(const QMenu& menu) {
        QStringList shown;
        for (const QAction* action : menu.actions())
            if (!action->isSeparator()) shown.push_back(action->text());
        return shown;
    }
    static void choose(QMenu& menu, int index) {
        QAction* action = menu.actions().at(index);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    }
};

TEST_F(TitleBarMenuTest, OpensOnARightClickAndOnTheIconWithMinimizeAndClose) {
    for (const MenuOpening& opening : menu_openings) {
        SCOPED_TRACE(opening.name);
        QMenu* menu = open_menu(opening);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(texts(*menu), QStringList({QStringLiteral("Minimize"), QStringLiteral("Close")}));
        // Opened by the pointer, never off the bar's screen.
        EXPECT_TRUE(window().screen()->geometry().contains(menu->geometry().topLeft()));
        menu->close();
        ASSERT_TRUE(wait_until([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
        EXPECT_FALSE(game.layer().closed());
        // The keys go to the drill again.
        EXPECT_TRUE(wait_until(
            [this] { return QApplication::focusWidget() == window().key_sink(names::key_sink); },
            3000));
    }
}

TEST_F(TitleBarMenuTest, ItsCloseEndsTheGame) {
    QMenu* menu = open_menu(menu_openings[0]);
    ASSERT_NE(menu, nullptr);
    choose(*menu, static_cast<int>(menu->actions().size()) - 1);
    EXPECT_TRUE(wait_until([this] { return game.layer().closed(); }, 3000));
    EXPECT_FALSE(window().isVisible());
}

// Notes whether the menu was still open when the window was minimised.
class MinimisedWhileOpen final : public QObject {
  public:
    MinimisedWhileOpen(QWidget& window, const QMenu& menu) : m_menu(menu) {
        window.installEventFilter(this);
    }
    std::optional<bool> menu_open;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && !menu_open &&
            static_cast<QWidget*>(watched)->isMinimized())
            menu_open = m_menu.isVisible();
        return false;
    }

  private:
    const QMenu& m_menu;
};

// Minimised while the menu is still open, by the pointer or the keyboard: closed first, the menu
// would hand the keyboard back to the window, and Qt would then ask a Wayland compositor to
// activate the window, which GNOME Shell announces as "is ready" once it is minimised.
TEST_F(TitleBarMenuTest, ItsMinimizeMinimisesTheWindowBeforeTheMenuCloses) {
    const std::pair<const char*, std::function<void(QMenu&)>> picks[] = {
        {"a click", [](QMenu& menu) { choose(menu, 0); }},
        {"the Return key",
         [](QMenu& menu) {
             menu.setActiveAction(menu.actions().at(0));
             QTest::keyClick(&menu, Qt::Key_Return);
         }},
    };
    for (const auto& [how, pick] : picks) {
        SCOPED_TRACE(how);
        QMenu* menu = open_menu(menu_openings[2]);
        ASSERT_NE(menu, nullptr);
        MinimisedWhileOpen seen(window(), *menu);
        pick(*menu);
        EXPECT_TRUE(wait_until([this] { return window().isMinimized(); }, 3000));
        EXPECT_EQ(seen.menu_open, std::optional<bool>(true));
        EXPECT_FALSE(game.layer().closed());
        window().showNormal();
        ASSERT_TRUE(wait_until([this] { return !window().isMinimized(); }, 3000));
    }
}

// The desktop's frame speaks the player's language: Chinese in a Chinese locale, else English.
TEST(WindowMenuTexts, FollowTheLocaleAsTheDesktopsFrameDoes) {
    struct Case {
        const char* locale;
        const char* minimise;
        const char* close;
    };
    const Case cases[] = {
        {"zh_CN", "最小化", "关闭"}, {"zh_SG", "最小化", "关闭"},    {"zh_TW", "最小化", "關閉"},
        {"zh_HK", "最小化", "關閉"}, {"en_GB", "Minimize", "Close"}, {"de_DE", "Minimize", "Close"},
        {"C", "Minimize", "Close"},
    };
    for (const Case& c : cases) {
        const WindowMenuTexts texts = window_menu_texts(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(texts.minimise, QString::fromUtf8(c.minimise)) << c.locale;
        EXPECT_EQ(texts.close, QString::fromUtf8(c.close)) << c.locale;
    }
}

TEST_F(TitleBarTest, DoubleClickOnTheTitleLeavesTheWindowAsItWas) {
    const QSize before = window().size();
    QTest::mouseDClick(bar(), Qt::LeftButton, {}, bar()->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(window().windowState(), Qt::WindowNoState);
    EXPECT_EQ(window().size(), before);
}

TEST_F(TitleBarTest, ButtonsLightUpWhileThePointerIsOverThem) {
    for (const char* name : {"minimise_button", "close_button"}) {
        QAbstractButton* b = button(name);
        const QColor resting = colour_at_centre(b);
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(b, &enter);
        const QColor lit = colour_at_centre(b);
        EXPECT_NE(lit, resting) << name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b, &leave);
        EXPECT_EQ(colour_at_centre(b), resting) << name;
    }
}

TEST_F(TitleBarTest, CaptionIsShownWholeOrElidedBeforeTheButtons) {
    EXPECT_EQ(bar()->shown_caption(), window().windowTitle());
    window().setWindowTitle(QString(200, QLatin1Char('W')));
    const QString shown = bar()->shown_caption();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(bar()->fontMetrics().horizontalAdvance(shown), bar()->caption_space().width());
    EXPECT_LT(bar()->caption_space().right(), button("minimise_button")->x());
}

// Active: caption and glyphs in the active text colour; inactive: in the disabled one. Switched
// both ways by another window taking the activation and giving it back.
TEST_F(TitleBarTest, CaptionAndGlyphsFollowTheWindowsActivation) {
    QWidget other;
    other.resize(100, 60);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QPalette shades = QApplication::palette();
    const int active_ink = qGray(shades.color(QPalette::Active, QPalette::WindowText).rgb());
    const int inactive_ink = qGray(shades.color(QPalette::Disabled, QPalette::WindowText).rgb());
    // Antialiased ink reaches its colour in the strokes' cores; the two colours lie far apart.
    ASSERT_GT(inactive_ink - active_ink, 80);
    const auto ink = [this] {
        const QRect caption = bar()->caption_space();
        QAbstractButton* minimise = button("minimise_button");
        return std::pair{darkest(shown(bar()), caption),
                         darkest(shown(minimise), minimise->rect())};
    };
    struct Step {
        QWidget* activated;
        bool game_active;
    };
    const Step steps[] = {{&other, false}, {&window(), true}, {&other, false}, {&window(), true}};
    for (const Step& step : steps) {
        step.activated->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(step.activated));
        const int wanted = step.game_active ? active_ink : inactive_ink;
        const auto close_to_wanted = [&] {
            const auto [caption, glyph] = ink();
            return std::abs(caption - wanted) <= 40 && std::abs(glyph - wanted) <= 40;
        };
        EXPECT_TRUE(wait_until(close_to_wanted, 3000))
            << (step.game_active ? "active" : "inactive") << ": caption ink " << ink().first
            << ", minimise glyph ink " << ink().second << ", wanted " << wanted;
    }
}

// The caption takes the desktop's font, but never one whose lines the bar cannot hold.
TEST(TitleBarFont, CaptionKeepsTheDesktopsSizeWhereTheBarHoldsIt) {
    const QFont saved = QApplication::font();
    for (int points : {9, 11, 24, 36}) {
        QApplication::setFont(QFont(saved.family(), points));
        const int desktop_px = QFontInfo(QApplication::font()).pixelSize();
        RecordingSound sound;
        Game game(sound);
        game.frame().show_title_bar();
        TitleBar* bar = title_bar_of(game.window());
        bar->grab();  // its font is fitted when it is first painted
        const QFontMetrics metrics = bar->fontMetrics();
        EXPECT_LE(metrics.height(), TitleBar::height_px - 2) << points << " pt";
        if (QFontMetrics(QApplication::font()).height() <= TitleBar::height_px - 6) {
            EXPECT_EQ(QFontInfo(bar->font()).pixelSize(), desktop_px) << points << " pt";
        }
        EXPECT_EQ(QFontInfo(bar->font()).family(), QFontInfo(QApplication::font()).family());
    }
    QApplication::setFont(saved);
}

}  // namespace
}  // namespace zindrav::testing
