#include "desktop/qt_notices.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zindrav {
namespace {

QStringList kept;

void keep(QtMsgType, const QMessageLogContext&, const QString& message) { kept << message; }

// Qt's two idle notices stay out of the terminal; its other warnings, those of the same classes
// that tell of a real fault among them, still reach it.
TEST(QtNotices, OnlyTheIdleNoticesAreDropped) {
    const QtMessageHandler before = qInstallMessageHandler(keep);
    drop_idle_qt_notices();
    kept.clear();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-player'");
    qWarning(
        "The cached device pixel ratio value was stale on window expose.  Please file a "
        "QTBUG which explains how to reproduce.");
    qWarning(
        "QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0755 "
        "instead of 0700");
    qWarning("qt.qpa.xcb: could not connect to display :9");
    qInstallMessageHandler(before);
    EXPECT_EQ(kept, QStringList({QStringLiteral("QStandardPaths: wrong permissions on runtime "
                                                "directory /run/user/1000, 0755 instead of 0700"),
                                 QStringLiteral("qt.qpa.xcb: could not connect to display :9")}));
}

}  // namespace
}  // namespace zindrav
