/*
 * Supplies the parts that sounds are built from: noise, filters and an oscillator that carry state
 * between samples, and stateless functions for gain and envelopes. The stateful objects expect one
 * call per sample in time order, since each call moves them on by one step.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace zindrav::tools::dsp {

double Rng::bipolar() {
    // splitmix64
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly. Scaling gives [0, 2), so 0 maps to -1 and the largest
    // value stays just below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
}

OnePoleLowpass::OnePoleLowpass(double cutoff_hz, double rate)
    : m_coeff(1.0 - std::exp(-2.0 * pi * cutoff_hz / rate)) {}

double OnePoleLowpass::operator()(double x) {
    m_y += m_coeff * (x - m_y);
    return m_y;
}

Bandpass::Bandpass(double centre_hz, double q, double rate) {
    const double w = 2.0 * pi * centre_hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    // Dividing every coefficient by a0 lets the filter step omit it; the b1 term is zero for this
    // filter and is left out.
    const double a0 = 1.0 + alpha;
    m_b0 = alpha / a0;
    m_b2 = -alpha / a0;
    m_a1 = -2.0 * std::cos(w) / a0;
    m_a2 = (1.0 - alpha) / a0;
}

double Bandpass::operator()(double x) {
    const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

void Oscillator::advance(double hz) {
    m_phase += hz / m_rate;
    // Keeps only the fraction of a cycle: 0.9 + 0.3 becomes 0.2.
    m_phase -= std::floor(m_phase);
}

double Oscillator::sine(double hz) {
    const double out = std::sin(2.0 * pi * m_phase);
    advance(hz);
    return out;
}

double Oscillator::saw(double hz) {
    const double out = 2.0 * m_phase - 1.0;
    advance(hz);
    return out;
}

double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

double decay(double t, double db_per_second) { return db_to_gain(-db_per_second * t); }

double gate(double t, double start, double end, double ramp) {
    if (t < start || t >= end) return 0.0;
    // The smallest term wins. With start 0.85 and ramp 0.01, t = 0.855 gives 0.5.
    return std::min({1.0, (t - start) / ramp, (end - t) / ramp});
}

double fade_out(double t, double end, double ramp) {
    return std::clamp((end - t) / ramp, 0.0, 1.0);
}

// Dividing by tanh(drive) maps 1 to exactly 1; drive must not be zero.
double soft_clip(double x, double drive) { return std::tanh(drive * x) / std::tanh(drive); }

double peak(const Channel& left, const Channel& right) {
    double p = 0.0;
    for (double v : left) p = std::max(p, std::abs(v));
    for (double v : right) p = std::max(p, std::abs(v));
    return p;
}

void scale_to_peak(Channel& left, Channel& right, double peak_db) {
    const double p = peak(left, right);
    // Silence has no peak to scale by, and dividing by it would fill the channels with NaN.
    if (p == 0.0) return;
    // One gain for both channels keeps the balance between them.
    const double g = db_to_gain(peak_db) / p;
    for (double& v : left) v *= g;
    for (double& v : right) v *= g;
}

}  // namespace zindrav::tools::dsp
