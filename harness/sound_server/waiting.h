#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace zindrav::sound_server {

// How long a server or display may take to come up, and to answer one question.
inline constexpr std::chrono::milliseconds start_limit{15'000};
inline constexpr std::chrono::milliseconds query_limit{2'000};

// Polls the condition until it holds or the limit passes; true when it held.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
    constexpr std::chrono::milliseconds poll_period{50};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(poll_period);
    }
}

// A log file's text, for the message when something did not start.
inline std::string read_whole(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zindrav::sound_server
