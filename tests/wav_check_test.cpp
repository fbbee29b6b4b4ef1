/*
 * Feeds check_wav WAV files built in memory and checks which it accepts and what it reports. The
 * Wav builder appends chunks through chained calls on a temporary, and a case then takes its
 * bytes. Both tests walk a table: the first expects the format fields and a sample view that lies
 * inside the input, the second expects no result. Where a case uses sized(), it comes last,
 * because it writes the size of what has been appended so far.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sound/wav_check.h"

namespace zindrav {
namespace {

// Builds WAV bytes chunk by chunk, so each case says what it holds.
struct Wav {
    Bytes bytes;

    // Copies exactly four characters and not the terminator, so t must hold at least four.
    Wav& tag(const char* t) {
        bytes.insert(bytes.end(), t, t + 4);
        return *this;
    }
    Wav& u32(std::uint32_t v) {
        // Lowest byte first, as RIFF stores numbers: 16 becomes 10 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Wav& u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Wav& fill(std::size_t n, std::uint8_t value = 0x11) {
        bytes.insert(bytes.end(), n, value);
        return *this;
    }
    // Cases that end in sized() pass 0 here, since it is overwritten. The others keep the size
    // they give, to make it disagree with the bytes.
    Wav& header(std::uint32_t riff_size) { return tag("RIFF").u32(riff_size).tag("WAVE"); }
    Wav& fmt(std::uint32_t rate = 22050) {
        // The body is 2+2+4+4+2+2 = 16 bytes, matching the declared size, so the whole chunk takes
        // 24. A frame is 4 bytes, two channels of 16 bits, which makes the byte rate 88200 at
        // 22050 Hz.
        return tag("fmt ").u32(16).u16(1).u16(2).u32(rate).u32(rate * 4).u16(4).u16(16);
    }
    // The declared size and the bytes really appended are separate, so a case can promise 1000
    // bytes and hold 12.
    Wav& data(std::uint32_t size, std::size_t present) {
        return tag("data").u32(size).fill(present);
    }
    // Sets the RIFF size from the bytes there are.
    Wav& sized() {
        // The RIFF size leaves out its own tag and size field, 8 bytes. The plain case has
        // 12+24+8+8 = 52 bytes and so stores 44. header() must have run first, or there is no
        // field at offset 4 to fill.
        const std::uint32_t size = static_cast<std::uint32_t>(bytes.size() - 8);
        std::memcpy(bytes.data() + 4, &size, 4);
        return *this;
    }
};

TEST(WavCheck, AcceptsWellFormedFilesAndFindsTheSamples) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t samples;
    };
    // The size near 2^32 is there for overflow: the samples start at offset 44, and 44 +
    // 0xFFFFFFF0 wraps to 28 in 32 bits, which would look like an end inside the file. With data
    // before fmt, the result has to wait until both chunks are found.
    const Case cases[] = {
        {"plain", Wav{}.header(0).fmt().data(8, 8).sized().bytes, 8},
        {"unknown chunk before fmt",
         Wav{}.header(0).tag("LIST").u32(6).fill(6).fmt().data(4, 4).sized().bytes, 4},
        {"odd chunk and its pad byte",
         Wav{}.header(0).tag("junk").u32(3).fill(4).fmt().data(4, 4).sized().bytes, 4},
        {"extra chunk after the samples",
         Wav{}.header(0).fmt().data(4, 4).tag("SyLp").u32(184).fill(184).sized().bytes, 4},
        {"data before fmt", Wav{}.header(0).data(4, 4).fmt().sized().bytes, 4},
        {"data runs past the end: what is there",
         Wav{}.header(0).fmt().data(1000, 12).sized().bytes, 12},
        {"data size near 2^32", Wav{}.header(0).fmt().data(0xFFFFFFF0u, 16).sized().bytes, 16},
        {"RIFF size larger than the bytes", Wav{}.header(0xFFFFFFFFu).fmt().data(4, 4).bytes, 4},
    };
    for (const Case& c : cases) {
        const auto sound = check_wav(c.bytes);
        // Stops the test here on failure, because the lines below read through the result.
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(sound->samples.size(), c.samples) << c.name;
        EXPECT_EQ(sound->channels, 2) << c.name;
        EXPECT_EQ(sound->sample_rate, 22050u) << c.name;
        EXPECT_EQ(sound->bits_per_sample, 16) << c.name;
        // The samples lie inside the bytes checked.
        EXPECT_GE(sound->samples.data(), c.bytes.data()) << c.name;
        // Equality is allowed: samples that close the file end exactly one past its last byte.
        EXPECT_LE(sound->samples.data() + sound->samples.size(), c.bytes.data() + c.bytes.size())
            << c.name;
    }
}

TEST(WavCheck, RejectsWhatCannotBePlayed) {
    Bytes short_file = Wav{}.header(0).fmt().bytes;
    // Header and fmt chunk make 36 bytes, so this cuts off the last byte of the fmt body.
    short_file.resize(35);
    // A RIFF size of 28 ends the file at 28+8 = 36, right after fmt, so the data chunk behind it
    // must not count. The LIST size 0xFFFFFFFE plus its 8-byte chunk header wraps to 6 in 32 bits,
    // which would send a walk back into the file instead of off its end.
    const std::pair<std::string, Bytes> cases[] = {
        {"35 bytes", short_file},
        {"no RIFF", Wav{}.tag("RIFX").u32(40).tag("WAVE").fmt().data(4, 4).bytes},
        {"no WAVE", Wav{}.tag("RIFF").u32(40).tag("AVI ").fmt().data(4, 4).bytes},
        {"no fmt", Wav{}.header(0).tag("LIST").u32(16).fill(16).data(4, 4).sized().bytes},
        {"no data", Wav{}.header(0).fmt().tag("LIST").u32(8).fill(8).sized().bytes},
        {"empty data", Wav{}.header(0).fmt().data(0, 0).fill(8).sized().bytes},
        {"fmt body cut short",
         Wav{}.header(0).tag("fmt ").u32(16).u16(1).u16(2).fill(20).sized().bytes},
        {"data beyond the RIFF size", Wav{}.header(28).fmt().data(4, 4).bytes},
        {"chunk size runs the walk off the end",
         Wav{}.header(0).tag("LIST").u32(0xFFFFFFFEu).fill(4).fmt().data(4, 4).sized().bytes},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(check_wav(bytes)) << name;
}

}  // namespace
}  // namespace zindrav
