/*
 * Weighs a conversion with plain arithmetic on a sound's format values and byte count. The range
 * checks come first because the divisions and products after them rely on nonzero rates and small
 * factors.
 */
#include "sound/conversion_bounds.h"

namespace zindrav {

namespace {

bool rate_in_range(std::int64_t rate) { return rate >= min_sample_rate && rate <= max_sample_rate; }

bool channels_in_range(int channels) { return channels >= 1 && channels <= 8; }

}  // namespace

bool conversion_allowed(const WavSound& sound, const ConversionTarget& target, int work_multiple) {
    if (!rate_in_range(sound.sample_rate) || !rate_in_range(target.frequency) ||
        !channels_in_range(sound.channels) || !channels_in_range(target.channels) ||
        target.bits_per_sample < 8 || work_multiple < 1) {
        return false;
    }
    const std::uint64_t frame = std::uint64_t{sound.channels} * (sound.bits_per_sample / 8u);
    const auto target_frame =
        static_cast<std::uint64_t>(target.channels * (target.bits_per_sample / 8));
    // A sound of fewer than 8 bits per sample gets a zero frame, which must not reach the division
    // below.
    if (frame == 0) return false;
    const std::uint64_t frames = sound.samples.size() / frame;
    if (frames == 0) return false;
    // At most 2^32 frames times 192,000: no overflow in 64 bits.
    const std::uint64_t target_frames =
        (frames * static_cast<std::uint64_t>(target.frequency) + sound.sample_rate - 1) /
        sound.sample_rate;
    // The target frames were rounded up: 100 frames from 44,100 to 48,000 Hz count as 109.
    if (target_frames * target_frame > max_converted_bytes) return false;
    return frames * frame * static_cast<std::uint64_t>(work_multiple) <= max_work_bytes;
}

}  // namespace zindrav
