#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zindrav::sound_server {

// A stretch of sound in a recording, in frames: [begin, end).
struct Segment {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Stretches whose samples exceed the threshold, joined across quiet shorter than `join` frames.
std::vector<Segment> find_segments(const std::vector<float>& samples, float threshold,
                                   std::size_t join);

// Band-limited resampling (windowed sinc), good enough to compare shapes after a server's own.
std::vector<float> resample(const std::vector<float>& samples, int from_rate, int to_rate);

// A 16-bit PCM WAV file, its channels averaged, at the given rate; throws if it cannot be read.
std::vector<float> load_wav_mono(const std::string& path, int rate);

// How a recorded sound compares with the sound that was played, once aligned at the lag of
// best cross-correlation.
struct Match {
    double correlation = 0.0;   // normalised, 1 for the same shape
    double energy_ratio = 0.0;  // recorded energy over played energy
    int dropouts = 0;  // 1 ms windows where the sound plays but the recording is near silent
    long lag = 0;      // frames from the segment's start to the sound's start
    // 10 ms windows of the sound, each aligned on its own near the lag of the window before:
    // where that lag changes, frames were inserted (a gap, another server's underrun) or lost.
    int slips = 0;
    // Those windows' own correlations, weighted by their energy: high for the right sound even
    // when slips spoil the correlation of the whole.
    double window_correlation = 0.0;
    // Windows that match nowhere near, not even on their own: distorted or another sound.
    int misfits = 0;
    // The same sound, whole: shape, level, no gap, nothing lost.
    bool whole() const;
    std::string describe() const;
};

// Looks for the reference around the start of the segment (within `search` frames either side).
Match compare(const std::vector<float>& recording, Segment segment,
              const std::vector<float>& reference, std::size_t search);

}  // namespace zindrav::sound_server
