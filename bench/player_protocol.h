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
// Each answer is flushed at once: stdout is a pipe, and a setvbuf after "ready" was printed came
// too late to take: on Debian 13 the answers stayed in the buffer until the player ended, and the
// benchmark counted every sound lost.
inline void serve_plays(const std::function<void(std::size_t)>& play) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned long index = 0;
        if (std::sscanf(line, "play %lu", &index) != 1) break;
        const auto start = std::chrono::steady_clock::now().time_since_epoch();
        play(index);
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(start).count()));
        std::fflush(stdout);
    }
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zindrav::bench
