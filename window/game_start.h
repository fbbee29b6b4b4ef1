#pragma once

#include <functional>

#include <QApplication>

#include "drill.h"
#include "window_layer.h"

namespace zindrav {

// Called once the drill is bound, just before the window is created and shown; lets a benchmark
// watch the real start-up.
using StartHook = std::function<void(WindowLayer&, Drill&)>;

// The whole run: sound opening beside the window, the window built hidden, the created event,
// the window shown, the event loop; then every sound stopped once the window is gone.
int run_game(int& argc, char** argv, const StartHook& before_start = {});

}  // namespace zindrav
