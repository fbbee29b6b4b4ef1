// Fuzz target: check_wav on any bytes, then the conversion the sound output makes of what passes,
// bounds, channel mapping and libsamplerate together. Besides the sanitizers, every accepted sound
// must keep the promises the sound output relies on.
#include <cstdint>
#include <cstdlib>

#include "sound/conversion_bounds.h"
#include "sound/sound_conversion.h"
#include "sound/wav_check.h"

namespace {

// Keeps the sum of the samples from being optimised away.
volatile unsigned g_sink = 0;

// The device picks the rate and the channels, always 16-bit. The input's length picks one of
// each, so that every rate and layout meets every kind of sound.
constexpr int device_rates[] = {44100, 48000, 22050, 96000, 192000};
constexpr int device_channels[] = {2, 1, 6, 8};

void check_samples(const zindrav::WavSound& sound, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* first = sound.samples.data();
    const std::uint8_t* end = first + sound.samples.size();
    // The samples lie inside the checked bytes and are never empty.
    if (sound.samples.empty() || first < data || end > data + size) std::abort();
    // Touch every sample byte so that ASan sees any read outside the input.
    unsigned sum = 0;
    for (std::uint8_t b : sound.samples) sum += b;
    g_sink = sum;
}

// The sound output's own conversion; what it lets through stays within its bounds, in whole
// frames of the device.
void convert(zindrav::ByteView bytes, int rate, int channels) {
    const zindrav::DeviceFormat device{rate, zindrav::signed_16_bit, channels};
    const auto samples = zindrav::convert_sound(bytes, device);
    if (samples && (samples->empty() || samples->size() > zindrav::max_converted_bytes ||
                    samples->size() % (2u * static_cast<unsigned>(channels)) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zindrav::ByteView bytes(data, size);
    const auto sound = zindrav::check_wav(bytes);
    if (!sound) return 0;
    check_samples(*sound, data, size);
    convert(bytes, device_rates[size % std::size(device_rates)],
            device_channels[size / std::size(device_rates) % std::size(device_channels)]);
    return 0;
}
