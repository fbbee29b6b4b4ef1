#include "sound/wav_check.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"

namespace zindrav {

namespace {

constexpr std::size_t min_file_size = 36;
constexpr std::size_t chunk_header_size = 8;
constexpr std::size_t min_format_size = 16;

bool has_tag(ByteView b, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

void read_format(ByteView body, WavSound& sound) {
    sound.format_tag = read_u16_le(body, 0);
    sound.channels = read_u16_le(body, 2);
    sound.sample_rate = read_u32_le(body, 4);
    sound.bits_per_sample = read_u16_le(body, 14);
}

}  // namespace

std::optional<WavSound> check_wav(ByteView bytes) {
    if (bytes.size() < min_file_size || !has_tag(bytes, 0, "RIFF") || !has_tag(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    // The walk ends where the RIFF size says, but never past the bytes we hold.
    const std::uint64_t riff_end =
        std::min<std::uint64_t>(std::uint64_t{read_u32_le(bytes, 4)} + 8, bytes.size());
    WavSound sound;
    bool have_format = false;
    bool have_data = false;
    std::uint64_t at = 12;
    while (!(have_format && have_data) && at + chunk_header_size <= riff_end) {
        const std::uint64_t body_size = read_u32_le(bytes, at + 4);
        const std::uint64_t body_at = at + chunk_header_size;
        // A body that runs past the end is cut to what is there.
        const std::uint64_t body_end = std::min(body_at + body_size, riff_end);
        const ByteView body = bytes.subspan(body_at, body_end - body_at);
        if (!have_format && has_tag(bytes, at, "fmt ")) {
            if (body.size() < min_format_size) return std::nullopt;
            read_format(body, sound);
            have_format = true;
        } else if (!have_data && has_tag(bytes, at, "data")) {
            sound.samples = body;
            have_data = true;
        }
        // Chunk bodies of odd size are followed by a pad byte.
        at = body_at + body_size + (body_size & 1u);
    }
    if (!have_format || !have_data || sound.samples.empty()) return std::nullopt;
    return sound;
}

}  // namespace zindrav
