#pragma once

#include <cstdint>
#include <vector>

namespace dsp {

inline constexpr double pi = 3.14159265358979323846;

// Own generator instead of <random> distributions, whose output differs
// between standard libraries; the sounds must come out byte-identical.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    double bipolar();  // uniform in [-1, 1)

  private:
    std::uint64_t state_;
};

class OnePoleLowpass {
  public:
    OnePoleLowpass(double cutoff_hz, double rate);
    double operator()(double x);

  private:
    double coeff_;
    double y_ = 0.0;
};

// RBJ cookbook bandpass, 0 dB peak gain.
class Bandpass {
  public:
    Bandpass(double centre_hz, double q, double rate);
    double operator()(double x);

  private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Phase accumulator, so that frequency may change from sample to sample
// without jumps in the waveform.
class Oscillator {
  public:
    Oscillator(double rate, double phase = 0.0) : rate_(rate), phase_(phase) {}
    double sine(double hz);
    double saw(double hz);

  private:
    void advance(double hz);
    double rate_;
    double phase_;  // in cycles, [0, 1)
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

}  // namespace dsp
