/*
 * Places a reference sound in a recording and measures how well it survived. Both are mono float
 * samples at one rate, which load_wav_mono and resample provide, while find_segments finds where
 * the recording is loud. compare slides the whole reference around a segment's beginning, fixes
 * the best start, and measures correlation, energy and dropouts from there. match_windows then
 * walks the reference in longer windows from that start and follows the sound where it has moved.
 * Match::whole turns the figures into a verdict.
 */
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

// Zero crossings kept on each side of the kernel's centre; resample widens this reach when it
// lowers the rate.
constexpr int sinc_half_width = 24;

double sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// Hann window over [-1, 1].
double window(double x) { return 0.5 + 0.5 * std::cos(std::numbers::pi * x); }

// Positions outside `a` count as silence, so a start may be negative or run past the end. compare
// relies on this when a segment begins less than `search` samples into the recording.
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

// Dividing by both energies takes the volume out: a copy at 0.9 of the level still scores 1. The
// floor makes a silent stretch score 0 instead of dividing zero by zero.
double correlation_at(const std::vector<float>& recording, long start,
                      const std::vector<float>& piece, double piece_energy) {
    const double heard = energy(recording, start, piece.size());
    return dot(recording, start, piece) / std::sqrt(std::max(piece_energy * heard, 1e-30));
}

struct Aligned {
    long lag = 0;
    double correlation = -1.0;
};

// The lag within `reach` of `around` where the piece correlates best.
Aligned align_window(const std::vector<float>& recording, long start,
                     const std::vector<float>& piece, double piece_energy, long around,
                     long reach) {
    Aligned best;
    for (long lag = around - reach; lag <= around + reach; ++lag) {
        const double c = correlation_at(recording, start + lag, piece, piece_energy);
        // In silence every lag scores 0 and the first one tried is kept; match_windows ignores
        // such a lag because its score is below `fits`.
        if (c > best.correlation) best = {lag, c};
    }
    return best;
}

// A server's gap of one quantum (128 frames at 48 kHz) holds at least one whole window.
constexpr std::size_t dropout_window = 48;
// Parts of a sound down to 50 dB below its loudest are judged: a decaying tail counts too.
constexpr double audible_part = 1e-5;
// 10 ms at 48 kHz, or ten dropout windows.
constexpr std::size_t slip_window = 480;
// A slip is looked for up to 25 ms either way; the windows' own fit must clearly beat staying.
constexpr long slip_reach = 1200;
constexpr double fits = 0.9;

// Fills in slips, misfits and the windows' median correlation for the sound placed at `start`.
void match_windows(const std::vector<float>& recording, long start,
                   const std::vector<float>& reference, double loudest_window, Match& match) {
    double weighted = 0.0;
    double total = 0.0;
    // Carried from window to window, so that one gap counts as one slip: after 128 inserted frames
    // the lag becomes 128, and later windows fit there without another search.
    long lag = 0;
    // A remainder shorter than a window is not judged: 1000 samples give windows at 0 and 480 and
    // leave the last 40.
    for (std::size_t w = 0; w + slip_window <= reference.size(); w += slip_window) {
        const std::vector<float> piece(reference.begin() + static_cast<long>(w),
                                       reference.begin() + static_cast<long>(w + slip_window));
        const double piece_energy = energy(piece, 0, piece.size());
        // Near-silent windows say nothing about where the sound is.
        if (piece_energy < audible_part * loudest_window) continue;
        const long at = start + static_cast<long>(w);
        const double staying = correlation_at(recording, at + lag, piece, piece_energy);
        double fit = staying;
        if (staying < fits) {
            // The search starts from `at` without the lag and is centred on the lag, so moved.lag
            // is again an offset from the first placement and can be compared with it. Successive
            // slips may thus add up to more than slip_reach.
            const Aligned moved = align_window(recording, at, piece, piece_energy, lag, slip_reach);
            // A shift of one or two frames is not a slip; its better correlation still counts in
            // `fit` below.
            if (moved.correlation >= fits && std::abs(moved.lag - lag) > 2) {
                ++match.slips;
                lag = moved.lag;
            }
            fit = std::max(fit, moved.correlation);
        }
        if (fit < fits) ++match.misfits;
        // Louder windows weigh more, and a negative fit counts as zero: fits of 1.0 and 0.2 with
        // energies 3 and 1 give 3.2 / 4 = 0.8.
        weighted += std::max(fit, 0.0) * piece_energy;
        total += piece_energy;
    }
    if (total > 0.0) match.window_correlation = weighted / total;
}

}  // namespace

// A segment's end is one past its last loud sample, and up to `join` quiet samples may lie inside
// it. With a join of 2, loud samples at 0 and 3 make one segment from 0 to 4, while 0 and 4 make
// two. A sample exactly at the threshold is quiet.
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

// Each output sample is a windowed-sinc sum around its place in the source. From 96 to 48 kHz the
// step is 2, the cutoff 0.5 and the reach 48 source samples, and 10 samples become 5.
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
            // The factor `cutoff` keeps the level: a kernel stretched to twice the width would
            // otherwise sum to about two.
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
    // The channel count divides below, so zero must be turned away here.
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
            // Copied out because the bytes need not be aligned for a 16-bit read.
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
         << " dropouts, lag " << lag << " frames, " << slips << " slips, window correlation "
         << window_correlation << ", " << misfits << " misfits";
    return text.str();
}

// The energy bounds allow about 3 dB either way, so a recording at 0.9 of the level passes with
// 0.81. window_correlation takes no part in the verdict.
bool Match::whole() const {
    return correlation > 0.9 && energy_ratio > 0.5 && energy_ratio < 2.0 && dropouts == 0 &&
           slips == 0 && misfits == 0;
}

Match compare(const std::vector<float>& recording, Segment segment,
              const std::vector<float>& reference, std::size_t search) {
    Match best;
    const double reference_energy = energy(reference, 0, reference.size());
    // Lower than any real product, so the first start is always taken; in a silent recording it
    // stays, and the lag comes out as minus `search`.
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
    // Not zero for a sound whose quiet beginning lies under the segment's threshold: the true
    // start is then earlier and the lag negative.
    best.lag = best_start - static_cast<long>(segment.begin);
    best.correlation = best_dot / std::sqrt(std::max(reference_energy * recorded_energy, 1e-30));
    best.energy_ratio = recorded_energy / std::max(reference_energy, 1e-30);

    double loudest = 0.0;
    for (std::size_t w = 0; w + dropout_window <= reference.size(); w += dropout_window)
        loudest = std::max(loudest, energy(reference, static_cast<long>(w), dropout_window));
    for (std::size_t w = 0; w + dropout_window <= reference.size(); w += dropout_window) {
        const double played = energy(reference, static_cast<long>(w), dropout_window);
        if (played < audible_part * loudest) continue;
        // Dropout windows stay at the one start found and do not follow slips.
        const double heard = energy(recording, best_start + static_cast<long>(w), dropout_window);
        if (heard < 0.01 * played) ++best.dropouts;
    }
    // The loudest short window is scaled by 480 / 48 = 10, so that audible_part means the same
    // level per sample in the longer windows.
    match_windows(recording, best_start, reference,
                  loudest * static_cast<double>(slip_window) / dropout_window, best);
    return best;
}

}  // namespace zindrav::sound_server
