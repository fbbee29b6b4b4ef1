#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zindrav::bench {

// The figures of one probed run, from its RESULT line; empty when it gave none.
using Figures = std::map<std::string, double>;

// Changes to the inherited environment: a value to set, or nothing to unset the name.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs a start-up probe with the launch time in its environment, and parses its RESULT line. A
// run that outlives the limit is killed. Stops the benchmark (throws) once it was told to stop.
Figures run_probe(const std::string& program, double run_seconds, const EnvChanges& env,
                  double limit_seconds);

// Makes SIGINT, SIGTERM and SIGHUP end the current run and throw from run_probe, so that the
// servers the benchmark started are stopped by their destructors.
void stop_on_signals();

}  // namespace zindrav::bench
