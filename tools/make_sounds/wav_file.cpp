/*
 * Builds a complete WAV file in memory and then writes it out in one call. RIFF puts each size
 * ahead of the content it describes, so write_wav works out the sizes first, and those sums must
 * agree with the bytes that Bytes collects afterwards.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace zindrav::tools {

namespace {

class Bytes {
  public:
    void tag(std::string_view four_cc) {
        m_out.insert(m_out.end(), four_cc.begin(), four_cc.end());
    }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void raw(const std::vector<std::uint8_t>& b) { m_out.insert(m_out.end(), b.begin(), b.end()); }
    const std::vector<std::uint8_t>& data() const { return m_out; }

  private:
    // Explicit byte order so the files are the same on any host.
    void put(std::uint32_t v, int count) {
        // Lowest byte first: 0x1234 with a count of 2 appends 0x34, then 0x12.
        for (int i = 0; i < count; ++i) m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> m_out;
};

std::uint16_t to_pcm(double x) {
    // Full scale is lopsided: -1.0 gives -32768, which fits, but 1.0 gives 32768 and is clamped to
    // 32767 instead of wrapping to a negative sample.
    const long v = std::clamp(std::lround(x * 32768.0), -32768L, 32767L);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
}

// RIFF keeps chunks at even offsets.
std::uint32_t padded(std::size_t size) { return static_cast<std::uint32_t>(size + size % 2); }

constexpr std::uint16_t channels = 2;
constexpr std::uint16_t bytes_per_frame = channels * 2;

}  // namespace

void write_wav(const std::filesystem::path& path, std::uint32_t rate, const dsp::Channel& left,
               const dsp::Channel& right, const std::vector<Chunk>& trailing) {
    // The length comes from `left` alone, so `right` must hold at least as many samples.
    const auto data_size = static_cast<std::uint32_t>(left.size() * bytes_per_frame);
    // Counts everything after the size field itself: "WAVE", then an 8-byte header plus body per
    // chunk. With 1000 frames and nothing trailing that is 4 + 24 + 4008 = 4036.
    std::uint32_t riff_size = 4 + (8 + 16) + (8 + data_size);
    for (const Chunk& c : trailing) riff_size += 8 + padded(c.body.size());

    Bytes b;
    b.tag("RIFF");
    b.u32(riff_size);
    b.tag("WAVE");
    b.tag("fmt ");
    b.u32(16);
    b.u16(1);
    b.u16(channels);
    b.u32(rate);
    b.u32(rate * bytes_per_frame);
    b.u16(bytes_per_frame);
    b.u16(16);
    b.tag("data");
    b.u32(data_size);
    for (std::size_t i = 0; i < left.size(); ++i) {
        b.u16(to_pcm(left[i]));
        b.u16(to_pcm(right[i]));
    }
    for (const Chunk& c : trailing) {
        b.tag({c.id.data(), c.id.size()});
        // The chunk states its unpadded length, while riff_size includes the pad byte: a 5-byte
        // body records 5 here but added 8 + 6 above.
        b.u32(static_cast<std::uint32_t>(c.body.size()));
        b.raw(c.body);
        if (c.body.size() % 2 != 0) b.raw({0});
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(b.data().data()),
               static_cast<std::streamsize>(b.data().size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zindrav::tools
