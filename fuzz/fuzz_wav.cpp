// Fuzz target: check_wav on any bytes. Besides the sanitizers, every accepted sound must keep
// the promises the sound output relies on.
#include <cstdint>
#include <cstdlib>

#include "wav_check.h"

// Keeps the sum of the samples from being optimised away.
volatile unsigned g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zindrav::ByteView bytes(data, size);
    const auto sound = zindrav::check_wav(bytes);
    if (!sound) return 0;
    const std::uint8_t* first = sound->samples.data();
    const std::uint8_t* end = first + sound->samples.size();
    // The samples lie inside the checked bytes and are never empty.
    if (sound->samples.empty() || first < data || end > data + size) std::abort();
    // Touch every sample byte so that ASan sees any read outside the input.
    unsigned sum = 0;
    for (std::uint8_t b : sound->samples) sum += b;
    g_sink = sum;
    return 0;
}
