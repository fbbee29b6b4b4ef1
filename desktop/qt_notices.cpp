/*
 * Puts a filter in front of the message handler already in place: messages with a known start are
 * dropped, the others passed on unchanged.
 */
#include "desktop/qt_notices.h"

#include <array>

#include <QString>
#include <QtGlobal>

namespace zindrav {

namespace {

// Only the starts are compared, since the first notice goes on with a path that varies.
constexpr std::array idle_notice_starts = {
    std::string_view("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "),
    std::string_view("The cached device pixel ratio value was stale on window expose."),
};

QtMessageHandler earlier_handler = nullptr;

void pass_on_all_but_idle_notices(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message) {
    if (type != QtFatalMsg && is_idle_qt_notice(message.toStdString())) return;
    earlier_handler(type, context, message);
}

}  // namespace

bool is_idle_qt_notice(std::string_view message) {
    for (std::string_view start : idle_notice_starts)
        if (message.starts_with(start)) return true;
    return false;
}

void drop_idle_qt_notices() {
    // A second install would return this filter as the earlier handler, and it would then call
    // itself without end.
    if (earlier_handler) return;
    earlier_handler = qInstallMessageHandler(pass_on_all_but_idle_notices);
}

}  // namespace zindrav
