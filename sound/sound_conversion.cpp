#include "sound/sound_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <samplerate.h>

#include "sound/conversion_bounds.h"
#include "sound/wav_check.h"

namespace zindrav {

namespace {

// The converter reads the sound where it lies and works a piece at a time: its room besides the
// result stays a few pieces, whatever the sound's length.
constexpr std::size_t piece_frames = 4096;
constexpr int work_multiple = 1;

// What converting a checked sound to the device takes; nothing when it may not be converted.
struct ConversionPlan {
    WavSound sound;
    ByteView frames;  // the whole frames of the samples
    std::size_t frame_bytes;
    bool needed;

    std::size_t frame_count() const { return frames.size() / frame_bytes; }
};

float sample_at(const std::uint8_t* at, std::uint16_t bits) {
    if (bits == 8) return (static_cast<float>(*at) - 128.0f) / 128.0f;
    std::int16_t sample;
    std::memcpy(&sample, at, sizeof sample);
    return static_cast<float>(sample) / 32768.0f;
}

// Frames of the sound as float frames of the device's channels: channel i plays the sound's
// channel i; a mono device, and every channel the sound lacks, plays the mean of the sound's
// channels, so that a mono sound plays on all of them.
void map_channels(const ConversionPlan& plan, std::size_t first, std::size_t count,
                  int out_channels, float* out) {
    const int channels = plan.sound.channels;
    const std::uint16_t bits = plan.sound.bits_per_sample;
    for (std::size_t f = first; f < first + count; ++f) {
        const std::uint8_t* frame = plan.frames.data() + f * plan.frame_bytes;
        float in[8];  // the bounds allow no more channels
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += in[c] = sample_at(frame + c * (bits / 8), bits);
        const float mean = sum / static_cast<float>(channels);
        for (int c = 0; c < out_channels; ++c)
            *out++ = out_channels == 1 || c >= channels ? mean : in[c];
    }
}

// 16-bit samples in a buffer sized once for the whole sound; what comes past its length is
// dropped, and what it lacks at the end is silence.
class Result16 {
  public:
    explicit Result16(std::size_t samples) : m_samples(samples) { m_bytes.reserve(samples * 2); }

    bool full() const { return m_bytes.size() == m_samples * 2; }

    void append(const float* samples, std::size_t count) {
        count = std::min(count, m_samples - m_bytes.size() / 2);
        m_scratch.resize(count);
        src_float_to_short_array(samples, m_scratch.data(), static_cast<int>(count));
        const std::size_t had = m_bytes.size();
        m_bytes.resize(had + count * 2);
        std::memcpy(m_bytes.data() + had, m_scratch.data(), count * 2);
    }

    Bytes finish() {
        m_bytes.resize(m_samples * 2);
        return std::move(m_bytes);
    }

  private:
    std::size_t m_samples;
    Bytes m_bytes;
    std::vector<short> m_scratch;
};

// Only the channels or the sample size differ: sample for sample.
Bytes remap(const ConversionPlan& plan, int out_channels) {
    const std::size_t frames = plan.frame_count();
    const auto width = static_cast<std::size_t>(out_channels);
    Result16 out(frames * width);
    std::vector<float> piece(piece_frames * width);
    for (std::size_t at = 0; at < frames; at += piece_frames) {
        const std::size_t n = std::min(piece_frames, frames - at);
        map_channels(plan, at, n, out_channels, piece.data());
        out.append(piece.data(), n * width);
    }
    return out.finish();
}

std::optional<Bytes> resample(const ConversionPlan& plan, const DeviceFormat& device) {
    const std::size_t frames = plan.frame_count();
    const std::size_t out_frames =
        frames * static_cast<std::size_t>(device.frequency) / plan.sound.sample_rate;
    // A handful of frames may resample to none: nothing to play.
    if (out_frames == 0) return std::nullopt;
    int error = 0;
    const std::unique_ptr<SRC_STATE, decltype(&src_delete)> state(
        src_new(SRC_SINC_FASTEST, device.channels, &error), &src_delete);
    if (!state) return std::nullopt;
    const auto width = static_cast<std::size_t>(device.channels);
    Result16 out(out_frames * width);
    std::vector<float> in(piece_frames * width);
    std::vector<float> converted(piece_frames * width);
    SRC_DATA data{};
    data.src_ratio = static_cast<double>(device.frequency) / plan.sound.sample_rate;
    std::size_t at = 0;
    while (!out.full()) {
        if (data.input_frames == 0 && at < frames) {
            const std::size_t n = std::min(piece_frames, frames - at);
            map_channels(plan, at, n, device.channels, in.data());
            at += n;
            data.data_in = in.data();
            data.input_frames = static_cast<long>(n);
            data.end_of_input = at == frames;
        }
        data.data_out = converted.data();
        data.output_frames = static_cast<long>(piece_frames);
        if (src_process(state.get(), &data) != 0) return std::nullopt;
        out.append(converted.data(), static_cast<std::size_t>(data.output_frames_gen) * width);
        // After the end of the input, the converter gives what its filter holds until it has
        // nothing left.
        if (data.input_frames_used == 0 && data.output_frames_gen == 0) break;
        data.data_in += data.input_frames_used * device.channels;
        data.input_frames -= data.input_frames_used;
    }
    return out.finish();
}

bool playable_sample_format(const WavSound& sound) {
    return sound.format_tag == 1 && (sound.bits_per_sample == 8 || sound.bits_per_sample == 16);
}

std::optional<ConversionPlan> plan_conversion(ByteView wav, const DeviceFormat& device) {
    const auto sound = check_wav(wav);
    if (!sound || !playable_sample_format(*sound) || device.format != signed_16_bit) {
        return std::nullopt;
    }
    const ConversionTarget target{device.frequency, device.channels, 16};
    if (!conversion_allowed(*sound, target, work_multiple)) return std::nullopt;
    // Whole frames only; a ragged tail would shift the channels of what follows.
    const std::size_t frame = sound->channels * (sound->bits_per_sample / 8u);
    const std::size_t length = sound->samples.size() / frame * frame;
    const bool needed = sound->sample_rate != static_cast<std::uint32_t>(device.frequency) ||
                        sound->channels != device.channels || sound->bits_per_sample != 16;
    return ConversionPlan{*sound, ByteView(sound->samples.data(), length), frame, needed};
}

}  // namespace

std::optional<Bytes> convert_sound(ByteView wav, const DeviceFormat& device) {
    const auto plan = plan_conversion(wav, device);
    if (!plan) return std::nullopt;
    if (!plan->needed) return Bytes(plan->frames.begin(), plan->frames.end());
    if (plan->sound.sample_rate == static_cast<std::uint32_t>(device.frequency)) {
        return remap(*plan, device.channels);
    }
    return resample(*plan, device);
}

std::optional<ByteView> playable_as_is(ByteView wav, const DeviceFormat& device) {
    const auto plan = plan_conversion(wav, device);
    if (!plan || plan->needed || plan->frames.empty()) return std::nullopt;
    return plan->frames;
}

}  // namespace zindrav
