#include "sound_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "wav_check.h"

namespace zindrav::sound_server {

namespace {

constexpr int sinc_half_width = 24;

double sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Hann window over [-1, 1].
double window(double x) { return 0.5 + 0.5 * std::cos(std::numbers::pi * x); }

double dot(const std::vector<float>& a, long a_start, const std::vector<float>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const long j = a_start + static_cast<long>(i);
        if (j >= 0 && j < static_cast<long>(a.size())) sum += a[static_cast<std::size_t>(j)] * b[i];
    }
    return sum;
}

double energy(const std::vector<float>& samples, long start, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const long j = start + static_cast<long>(i);
        if (j >= 0 && j < static_cast<long>(samples.size())) {
            const double x = samples[static_cast<std::size_t>(j)];
            sum += x * x;
        }
    }
    return sum;
}

}  // namespace

std::vector<Segment> find_segments(const std::vector<float>& samples, float threshold,
                                   std::size_t join) {
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) <= threshold) continue;
        if (!segments.empty() && i - segments.back().end <= join) {
            segments.back().end = i + 1;
        } else {
            segments.push_back({i, i + 1});
        }
    }
    return segments;
}

std::vector<float> resample(const std::vector<float>& samples, int from_rate, int to_rate) {
    const double step = static_cast<double>(from_rate) / to_rate;
    // Below the lower of the two Nyquist frequencies.
    const double cutoff = std::min(1.0, static_cast<double>(to_rate) / from_rate);
    const std::size_t count = static_cast<std::size_t>(samples.size() / step);
    std::vector<float> out(count);
    const double reach = sinc_half_width / cutoff;
    for (std::size_t n = 0; n < count; ++n) {
        const double centre = n * step;
        const long first = static_cast<long>(std::ceil(centre - reach));
        const long last = static_cast<long>(std::floor(centre + reach));
        double sum = 0.0;
        for (long k = std::max(first, 0L); k <= last && k < static_cast<long>(samples.size());
             ++k) {
            const double x = (k - centre) * cutoff;
            sum += samples[static_cast<std::size_t>(k)] * cutoff * sinc(x) *
                   window(x / sinc_half_width);
        }
        out[n] = static_cast<float>(sum);
    }
    return out;
}

std::vector<float> load_wav_mono(const std::string& path, int rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    const auto wav = check_wav(ByteView(bytes.data(), bytes.size()));
    if (!wav || wav->bits_per_sample != 16 || wav->channels == 0) {
        throw std::runtime_error("not a 16-bit PCM WAV file: " + path);
    }
    const std::size_t channels = wav->channels;
    const std::size_t frames = wav->samples.size() / (2 * channels);
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            std::int16_t sample;
            std::memcpy(&sample, wav->samples.data() + 2 * (f * channels + c), sizeof sample);
            sum += sample / 32768.0;
        }
        mono[f] = static_cast<float>(sum / static_cast<double>(channels));
    }
    return static_cast<int>(wav->sample_rate) == rate
               ? mono
               : resample(mono, static_cast<int>(wav->sample_rate), rate);
}

std::string Match::describe() const {
    std::ostringstream text;
    text << "correlation " << correlation << ", energy ratio " << energy_ratio << ", " << dropouts
         << " dropouts, lag " << lag << " frames";
    return text.str();
}

Match compare(const std::vector<float>& recording, Segment segment,
              const std::vector<float>& reference, std::size_t search) {
    Match best;
    const double reference_energy = energy(reference, 0, reference.size());
    double best_dot = -1e300;
    const long from = static_cast<long>(segment.begin) - static_cast<long>(search);
    const long to = static_cast<long>(segment.begin) + static_cast<long>(search);
    long best_start = from;
    for (long start = from; start <= to; ++start) {
        const double value = dot(recording, start, reference);
        if (value > best_dot) {
            best_dot = value;
            best_start = start;
        }
    }
    const double recorded_energy = energy(recording, best_start, reference.size());
    best.lag = best_start - static_cast<long>(segment.begin);
    best.correlation = best_dot / std::sqrt(std::max(reference_energy * recorded_energy, 1e-30));
    best.energy_ratio = recorded_energy / std::max(reference_energy, 1e-30);

    const std::size_t window_frames = 240;
    double loudest = 0.0;
    for (std::size_t w = 0; w + window_frames <= reference.size(); w += window_frames)
        loudest = std::max(loudest, energy(reference, static_cast<long>(w), window_frames));
    for (std::size_t w = 0; w + window_frames <= reference.size(); w += window_frames) {
        const double played = energy(reference, static_cast<long>(w), window_frames);
        if (played < 0.01 * loudest) continue;
        const double heard = energy(recording, best_start + static_cast<long>(w), window_frames);
        if (heard < 0.01 * played) ++best.dropouts;
    }
    return best;
}

}  // namespace zindrav::sound_server
