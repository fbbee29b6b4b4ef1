#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "desktop/launch_tokens.h"
#include "drill/drill.h"

namespace zindrav {

class ApplicationObject;

// One game to a desktop session. The first start owns the app id on the session bus and serves
// org.freedesktop.Application there; a later start hands its launch to that game, whose window
// comes forward, and plays none of its own. Without a session bus that answers, every start plays
// as if it were alone.
class RunningGame {
  public:
    // Claims the app id on the bus at the address, or hands the launch to the game that holds it,
    // each call on the bus bounded by bus_answer_limit. The address is that of a bus that has
    // just answered (answering_session_bus): QtDBus waits on a bus without a bound as it
    // connects. Needs the application object; make it before the window, so that a start that
    // hands its launch over makes none.
    RunningGame(const std::optional<std::string>& bus_address, const LaunchTokens& launch,
                Flashing flashing);
    ~RunningGame();
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // A running game took this launch: this start ends, with status 0.
    bool handed_over() const { return m_handed_over; }
    // The window that later starts bring forward.
    void serve(QWidget& window);

  private:
    void leave_bus();

    std::unique_ptr<ApplicationObject> m_object;
    // The name of the connection to the bus; empty once it is closed.
    QString m_connection;
    bool m_handed_over = false;
};

}  // namespace zindrav
