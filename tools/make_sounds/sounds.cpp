#include "sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "drill/sound_manifest.h"

namespace zindrav::tools {

namespace {

using dsp::Channel;

struct Stereo {
    explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
    Channel left;
    Channel right;
    Channel& operator[](int c) { return c == 0 ? left : right; }
};

double seconds(std::size_t frame, std::uint32_t rate) { return static_cast<double>(frame) / rate; }

// Band-limited noise with a little ring. Both channels alike: a key click
// should sit in the middle.
Stereo hit(std::uint32_t rate, std::size_t frames) {
    Stereo out(frames);
    dsp::Rng rng(0x68697421);
    dsp::Bandpass low(2000.0, 1.2, rate);
    dsp::Bandpass high(3400.0, 1.2, rate);
    dsp::Oscillator ring(rate, 0.2);
    const double end = seconds(frames, rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = seconds(i, rate);
        const double noise = high(low(rng.bipolar()));
        const double x = 3.0 * noise + 0.4 * ring.sine(2700.0);
        out.left[i] = x * dsp::decay(t, 1400.0) * dsp::fade_out(t, end, 0.003);
    }
    out.right = out.left;
    dsp::scale_to_peak(out.left, out.right, -3.2);
    return out;
}

constexpr double error_burst_end = 0.28;
constexpr double error_tail_end = 0.69;

// Clipped sawtooth plus noise, slightly detuned per channel so the buzz
// feels wide and rough.
void error_burst(Channel& out, std::uint32_t rate, int channel) {
    dsp::Rng rng(0x6572726f72ULL + channel);
    dsp::Oscillator saw(rate, 0.37 * channel);
    dsp::Bandpass body(1100.0, 0.7, rate);
    const double hz = 118.0 + 3.0 * channel;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i, rate);
        const double x = body(saw.saw(hz) + 0.8 * rng.bipolar());
        out[i] = dsp::soft_clip(2.0 * x, 1.0) * dsp::fade_out(t, error_burst_end, 0.01);
    }
}

// The buzz dying away: only its fifth harmonic, near 700 Hz, survives.
void error_tail(Channel& out, std::uint32_t rate, int channel) {
    dsp::Oscillator saw(rate, 0.37 * channel);
    dsp::Bandpass ring(700.0, 6.0, rate);
    const double hz = 140.0 + 0.5 * channel;
    const double span = error_tail_end - error_burst_end;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i, rate);
        // Filter runs from the start so the tail enters already settled.
        const double x = ring(saw.saw(hz));
        if (t < error_burst_end - 0.01) continue;
        const double level = dsp::db_to_gain(-12.0 - 14.0 * (t - error_burst_end) / span);
        out[i] += x * level * dsp::fade_out(t, error_tail_end, 0.01);
    }
}

Stereo error(std::uint32_t rate, std::size_t frames) {
    Stereo out(frames);
    for (int c = 0; c < 2; ++c) error_burst(out[c], rate, c);
    dsp::scale_to_peak(out.left, out.right, -3.5);
    for (int c = 0; c < 2; ++c) error_tail(out[c], rate, c);
    return out;
}

// Overdriven at the start on purpose: the "poor" cue should hit hard and
// then sag in pitch and level.
Stereo poor(std::uint32_t rate, std::size_t frames) {
    Stereo out(frames);
    dsp::Oscillator osc(rate, 0.25);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = seconds(i, rate);
        const double hz = 650.0 + 500.0 * std::exp(-t / 0.25);
        const double x = osc.sine(hz) * dsp::decay(t, 82.0);
        out.left[i] = 1.2 * dsp::soft_clip(x, 1.5);
    }
    out.right = out.left;
    return out;
}

struct Impact {
    SoundRole role;
    std::size_t frames;
    double start_hz;  // pitch right at the strike
    double end_hz;    // pitch the body settles to
    double crack_hz;  // brightness of the strike noise
    double peak_db;
    std::uint64_t seed;
    double tone_hz;  // 0: no tone
};

// Each streak level gets its own pitch and strike colour so a long run
// does not sound like one sample repeated; the fifth adds a held tone on
// top to mark the best streak.
constexpr std::array impacts{
    Impact{SoundRole::streak1, 40171, 190.0, 52.0, 1800.0, -2.1, 0x5731, 0.0},
    Impact{SoundRole::streak2, 42112, 200.0, 58.0, 1600.0, -2.2, 0x5732, 0.0},
    Impact{SoundRole::streak3, 37514, 210.0, 64.0, 2000.0, -2.4, 0x5733, 0.0},
    Impact{SoundRole::streak4, 35404, 220.0, 70.0, 1700.0, -2.5, 0x5734, 0.0},
    Impact{SoundRole::streak5, 36736, 200.0, 60.0, 1900.0, -2.3, 0x5735, 1120.0},
};

constexpr double impact_hold = 0.45;
constexpr double impact_sweep = 0.05;

double impact_envelope(double t, double end) {
    const double held = dsp::decay(std::min(t, impact_hold), 18.0);
    if (t < impact_hold) return held;
    const double rate_db = 60.0 / (end - impact_hold);
    return held * dsp::decay(t - impact_hold, rate_db) * dsp::fade_out(t, end, 0.1);
}

void impact_channel(Channel& out, const Impact& p, std::uint32_t rate, int channel) {
    dsp::Rng rng(p.seed * 2 + channel);
    dsp::OnePoleLowpass crack_filter(p.crack_hz, rate);
    dsp::Oscillator body(rate, 0.25 * channel);
    dsp::Oscillator partial(rate, 0.5 * channel);
    const double detune = 1.0 + 0.004 * channel;
    const double end = seconds(out.size(), rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i, rate);
        const double hz =
            detune * (p.end_hz + (p.start_hz - p.end_hz) * std::exp(-t / impact_sweep));
        const double crack = crack_filter(rng.bipolar()) * dsp::decay(t, 200.0);
        const double x = body.sine(hz) + 0.3 * partial.sine(2.3 * hz) * dsp::decay(t, 60.0);
        out[i] = dsp::soft_clip((x + 2.0 * crack) * impact_envelope(t, end), 1.5);
    }
}

void add_tone(Channel& out, std::uint32_t rate, double hz) {
    dsp::Oscillator osc(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(i, rate);
        out[i] += 0.2 * osc.sine(hz) * dsp::gate(t, 0.85, 1.35, 0.01);
    }
}

Stereo impact(const Impact& p, std::uint32_t rate) {
    Stereo out(p.frames);
    for (int c = 0; c < 2; ++c) impact_channel(out[c], p, rate, c);
    dsp::scale_to_peak(out.left, out.right, p.peak_db);
    if (p.tone_hz > 0.0)
        for (int c = 0; c < 2; ++c) add_tone(out[c], rate, p.tone_hz);
    return out;
}

struct Effect {
    SoundRole role;
    std::uint32_t rate;
    std::size_t frames;
    Stereo (*make)(std::uint32_t rate, std::size_t frames);
    bool has_loop_record;
};

constexpr std::array effects{
    Effect{SoundRole::hit, 44100, 1032, hit, false},
    Effect{SoundRole::error, 22050, 24448, error, false},
    Effect{SoundRole::poor, 22050, 14716, poor, true},
};

constexpr std::uint32_t impact_rate = 22050;

Sound finish(SoundRole role, std::uint32_t rate, Stereo&& s, bool loop) {
    return Sound{std::string(sound_manifest[sound_index(role)].file_name), rate, std::move(s.left),
                 std::move(s.right), loop};
}

}  // namespace

std::vector<Sound> make_all_sounds() {
    std::vector<Sound> sounds;
    for (const Effect& e : effects)
        sounds.push_back(finish(e.role, e.rate, e.make(e.rate, e.frames), e.has_loop_record));
    for (const Impact& p : impacts)
        sounds.push_back(finish(p.role, impact_rate, impact(p, impact_rate), true));
    return sounds;
}

std::vector<std::uint8_t> loop_record(std::size_t frames, std::uint32_t rate) {
    constexpr std::size_t size = 184;
    std::vector<std::uint8_t> body(size, 0);
    auto put = [&body](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) body[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 1);  // record version
    put(4, static_cast<std::uint32_t>(frames));
    put(8, rate);
    // Loop start and end left at zero: these effects play once.
    return body;
}

}  // namespace zindrav::tools
