// The matcher that judges what the null sink recorded, fed recordings made from the game's own
// sounds and spoilt in the ways a sound server or the game could spoil them.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sound_match.h"

namespace zindrav::sound_server {
namespace {

constexpr int rate = 48000;
// 0.2 s of quiet, or 9600 frames, more than the 2400 that judge searches either way.
constexpr std::size_t margin = rate / 5;
constexpr std::size_t underrun = 128;  // one quantum of silence a server inserts

std::vector<float> sound(const std::string& name) {
    return load_wav_mono(std::string(ZINDRAV_ASSETS_DIR) + "/sounds/" + name + ".wav", rate);
}

// The sound as a monitor records it: quiet around it, a little quieter, and a little hiss.
std::vector<float> recorded(const std::vector<float>& played) {
    std::vector<float> out(margin, 0.0f);
    for (float x : played) out.push_back(0.9f * x);
    out.resize(out.size() + margin, 0.0f);
    // A fixed seed gives the same hiss on every run. It stays within 0.00005 of zero, far under
    // the 0.005 threshold in judge, so the quiet margins never start a segment.
    unsigned noise = 1;
    for (float& x : out) {
        noise = noise * 1103515245u + 12345u;
        x += 1e-4f * (static_cast<float>(noise >> 16 & 0x7fff) / 32768.0f - 0.5f);
    }
    return out;
}

// Everything after `at` comes later by `count`, which the matcher can see as a slip; erase moves
// it earlier, and silence keeps the timing.
void insert_silence(std::vector<float>& samples, std::size_t at, std::size_t count) {
    samples.insert(samples.begin() + static_cast<long>(at), count, 0.0f);
}

void erase(std::vector<float>& samples, std::size_t at, std::size_t count) {
    samples.erase(samples.begin() + static_cast<long>(at),
                  samples.begin() + static_cast<long>(at + count));
}

void silence(std::vector<float>& samples, std::size_t at, std::size_t count) {
    std::fill_n(samples.begin() + static_cast<long>(at), count, 0.0f);
}

// The segment runs from the first loud sample to the last, so a gap inside the sound does not cut
// it short. A silent recording has no segments and is judged where the sound should have been.
Match judge(const std::vector<float>& recording, const std::vector<float>& played) {
    const auto segments = find_segments(recording, 0.005f, rate / 10);
    const Segment segment = segments.empty() ? Segment{margin, margin + played.size()}
                                             : Segment{segments.front().begin, segments.back().end};
    return compare(recording, segment, played, rate / 20);
}

// `whole` is the verdict expected of Match::whole, and `right_sound` whether window_correlation
// must still exceed 0.5, since a damaged sound should remain recognisable.
struct Spoil {
    const char* name;
    // Changes the recording of the error sound, which starts at `margin`.
    std::function<void(std::vector<float>&)> change;
    bool whole;
    bool right_sound;
};

TEST(SoundMatch, OnlyTheWholeSoundCountsAsWhole) {
    const std::vector<float> error = sound("error");
    const std::size_t length = error.size();
    // The offsets need an error sound of at least 28000 frames, or the unsigned `length - 28000`
    // wraps. Losing the first 4800 frames moves the segment's beginning further than the 2400
    // frames searched, so the true start is out of reach and even right_sound is false. At 2 per
    // cent fast, 480 frames shrink to about 471, so windows drift apart within themselves.
    const Spoil spoils[] = {
        {"as played", [](std::vector<float>&) {}, true, true},
        {"a server's gap early on", [](auto& r) { insert_silence(r, margin + 2600, underrun); },
         false, true},
        {"gaps all through",
         [](auto& r) {
             // Each gap goes into a recording already lengthened by those before it: the one at
             // 7000 falls at frame 6872 of the sound.
             for (std::size_t at : {2600u, 7000u, 21000u, 30000u})
                 insert_silence(r, margin + at, underrun);
         },
         false, true},
        {"a gap near the end",
         [&](auto& r) { insert_silence(r, margin + length * 6 / 10, underrun); }, false, true},
        {"a stretch lost", [](auto& r) { erase(r, margin + 9000, underrun); }, false, true},
        {"a 10 ms dropout", [](auto& r) { silence(r, margin + 6000, 480); }, false, true},
        {"a 2 ms dropout", [](auto& r) { silence(r, margin + 12000, 96); }, false, true},
        {"cut off after 0.2 s", [&](auto& r) { silence(r, margin + 9600, length - 9600); }, false,
         true},
        {"a gap in the quiet tail", [](auto& r) { insert_silence(r, margin + 29000, underrun); },
         false, true},
        {"cut off after a third",
         [&](auto& r) { silence(r, margin + length / 3, length - length / 3); }, false, true},
        {"its quiet tail's end lost", [&](auto& r) { silence(r, margin + 28000, length - 28000); },
         false, true},
        {"its start lost", [](auto& r) { silence(r, margin, 4800); }, false, false},
        {"silent", [](auto& r) { std::fill(r.begin(), r.end(), 0.0f); }, false, false},
        {"another sound", [](auto& r) { r = recorded(sound("poor")); }, false, false},
        {"played 2 per cent fast",
         [&](auto& r) { r = recorded(resample(error, rate * 102 / 100, rate)); }, false, false},
    };
    for (const Spoil& spoil : spoils) {
        SCOPED_TRACE(spoil.name);
        // Made anew for each case, so that damage does not add up.
        std::vector<float> recording = recorded(error);
        spoil.change(recording);
        const Match match = judge(recording, error);
        EXPECT_EQ(match.whole(), spoil.whole) << match.describe();
        EXPECT_EQ(match.window_correlation > 0.5, spoil.right_sound) << match.describe();
    }
}

// The hit click is a few windows long: it too is whole only when nothing is missing.
TEST(SoundMatch, AShortClickIsJudgedToo) {
    const std::vector<float> hit = sound("hit");
    std::vector<float> recording = recorded(hit);
    EXPECT_TRUE(judge(recording, hit).whole()) << judge(recording, hit).describe();
    // Halfway through, so that sound remains on both sides of the gap.
    insert_silence(recording, margin + hit.size() / 2, underrun);
    EXPECT_FALSE(judge(recording, hit).whole()) << judge(recording, hit).describe();
}

}  // namespace
}  // namespace zindrav::sound_server
