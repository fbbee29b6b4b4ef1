#pragma once

#include <cstdint>
#include <vector>

namespace zindrav::tools::dsp {

inline constexpr double pi = 3.14159265358979323846;

// Own generator instead of <random> distributions, whose output differs
// between standard libraries; the sounds must come out byte-identical.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    double bipolar();  // uniform in [-1, 1)

  private:
    std::uint64_t m_state;
};

class OnePoleLowpass {
  public:
    OnePoleLowpass(double cutoff_hz, double rate);
    double operator()(double x);

  private:
    double m_coeff;
    double m_y = 0.0;
};

// RBJ cookbook bandpass, 0 dB peak gain.
class Bandpass {
  public:
    Bandpass(double centre_hz, double q, double rate);
    double operator()(double x);

  private:
    double m_b0, m_b2, m_a1, m_a2;
    double m_x1 = 0.0, m_x2 = 0.0, m_y1 = 0.0, m_y2 = 0.0;
};

// Phase accumulator, so that frequency may change from sample to sample
// without jumps in the waveform.
class Oscillator {
  public:
    Oscillator(double rate, double phase = 0.0) : m_rate(rate), m_phase(phase) {}
    double sine(double hz);
    double saw(double hz);

  private:
    void advance(double hz);
    double m_rate;
    double m_phase;  // in cycles, [0, 1)
};

double db_to_gain(double db);
double decay(double t, double db_per_second);

// Linear ramps at both ends of [start, end), zero outside it.
double gate(double t, double start, double end, double ramp);

// 1 until the ramp before `end`, then linearly down to 0 at `end`.
double fade_out(double t, double end, double ramp);

double soft_clip(double x, double drive);

using Channel = std::vector<double>;

double peak(const Channel& left, const Channel& right);
void scale_to_peak(Channel& left, Channel& right, double peak_db);

}  // namespace zindrav::tools::dsp
