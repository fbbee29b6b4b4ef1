#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace zindrav::bench {

// How bench_sound_server drives a player: after "ready", each line "play K" on stdin starts
// sound K and is answered with the steady clock, in nanoseconds, read just before the call;
// "quit" or the end of stdin ends the player.
inline void serve_plays(const std::function<void(std::size_t)>& play) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned long index = 0;
        if (std::sscanf(line, "play %lu", &index) != 1) break;
        const auto start = std::chrono::steady_clock::now().time_since_epoch();
        play(index);
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(start).count()));
    }
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zindrav::bench
