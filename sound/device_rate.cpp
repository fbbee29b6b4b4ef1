/*
 * Picks the rate and buffer length to open a device with, from the sounds themselves. WAV files
 * that fail the check add nothing.
 */
#include "sound/device_rate.h"

#include <algorithm>
#include <map>

#include "sound/wav_check.h"

namespace zindrav {

std::optional<std::uint32_t> dominant_sample_rate(const std::vector<ByteView>& wavs) {
    std::map<std::uint32_t, std::size_t> bytes_at;
    for (ByteView wav : wavs) {
        if (const auto sound = check_wav(wav))
            bytes_at[sound->sample_rate] += sound->samples.size();
    }
    if (bytes_at.empty()) return std::nullopt;
    // On a tie the lowest rate wins, as the map is sorted and the first largest entry is kept.
    return std::max_element(bytes_at.begin(), bytes_at.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

int buffer_frames_for(int rate) {
    constexpr int reference_frames = 1024;
    constexpr int reference_rate = 44100;
    // 48,000 gives 1024 and 22,050 gives 512.
    int frames = 1;
    while (frames * 2 * reference_rate <= reference_frames * rate) frames *= 2;
    return frames;
}

}  // namespace zindrav
