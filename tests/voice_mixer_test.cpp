/*
 * Drives VoiceMixer with tiny hand-made sounds and checks the exact samples it mixes. start asks
 * for a sound and counts as a user of it from then on; mix takes up what was asked for, adds the
 * voices together and gives back the users of sounds that ended or found no voice. The tests
 * therefore read playing() and `users` after a mix, except where they look at requests still
 * waiting or at clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/voice_mixer.h"

namespace zindrav {
namespace {

Bytes samples_of(std::vector<std::int16_t> values) {
    Bytes bytes(values.size() * 2);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One buffer of the given number of samples, as the device would ask for it.
std::vector<std::int16_t> mix_buffer(VoiceMixer& mixer, std::size_t samples) {
    // Filled with a pattern rather than zeros, so that silence the mixer failed to write would
    // show.
    Bytes stream(samples * 2, 0xAB);
    mixer.mix(stream.data(), stream.size());
    std::vector<std::int16_t> values(samples);
    std::memcpy(values.data(), stream.data(), stream.size());
    return values;
}

TEST(VoiceMixer, OverlappingSoundsAreSummedAndClippedAtTheSampleRange) {
    struct Case {
        std::vector<std::int16_t> a, b, mixed;
    };
    // 30000 + 10000 is 40000 and is held at 32767 instead of wrapping to a negative sample; the
    // shorter sound adds nothing after its end.
    const std::vector<Case> cases = {
        {{100, 200, 300}, {1, 2}, {101, 202, 300, 0}},
        {{30000, -30000}, {10000, -10000}, {32767, -32768, 0, 0}},
        {{}, {5}, {5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MixSound a(samples_of(c.a));
        MixSound b(samples_of(c.b));
        VoiceMixer mixer;
        ASSERT_TRUE(mixer.start(a));
        ASSERT_TRUE(mixer.start(b));
        EXPECT_EQ(mix_buffer(mixer, 4), c.mixed);
        EXPECT_EQ(mixer.playing(), 0);
        EXPECT_EQ(a.users.load(), 0);
        EXPECT_EQ(b.users.load(), 0);
    }
}

TEST(VoiceMixer, ASoundLongerThanABufferGoesOnInTheNext) {
    MixSound long_sound(samples_of({1, 2, 3, 4, 5}));
    VoiceMixer mixer;
    mixer.start(long_sound);
    EXPECT_EQ(mix_buffer(mixer, 3), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(mixer.playing(), 1);
    EXPECT_EQ(long_sound.users.load(), 1);
    EXPECT_EQ(mix_buffer(mixer, 3), (std::vector<std::int16_t>{4, 5, 0}));
    EXPECT_EQ(mixer.playing(), 0);
    EXPECT_EQ(mix_buffer(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

TEST(VoiceMixer, PastTheLastFreeVoiceNewSoundsAreDroppedAndNoneIsCut) {
    MixSound held(samples_of({1, 1, 1, 1}));
    MixSound late(samples_of({100}));
    VoiceMixer mixer;
    // Every held sample is 1, so the mixed value counts the voices playing; the late sound would
    // add 100.
    for (int i = 0; i < VoiceMixer::voice_count; ++i) ASSERT_TRUE(mixer.start(held));
    mixer.start(late);
    EXPECT_EQ(mix_buffer(mixer, 2),
              (std::vector<std::int16_t>{VoiceMixer::voice_count, VoiceMixer::voice_count}));
    EXPECT_EQ(late.users.load(), 0);
    EXPECT_EQ(mixer.playing(), VoiceMixer::voice_count);
    // A voice freed is taken by the next sound.
    EXPECT_EQ(mix_buffer(mixer, 2),
              (std::vector<std::int16_t>{VoiceMixer::voice_count, VoiceMixer::voice_count}));
    // The four held samples ended with the second buffer of two, so all voices are free.
    mixer.start(late);
    EXPECT_EQ(mix_buffer(mixer, 2), (std::vector<std::int16_t>{100, 0}));
    EXPECT_EQ(held.users.load(), 0);
}

TEST(VoiceMixer, RequestsBeyondTheQueueAreRefusedAtOnce) {
    MixSound click(samples_of({1}));
    VoiceMixer mixer;
    int taken = 0;
    while (mixer.start(click)) ++taken;
    EXPECT_GE(taken, VoiceMixer::voice_count);
    // A refused start must leave no user behind, and requests waiting for a mix count already.
    EXPECT_EQ(click.users.load(), taken);
    // Requests may outnumber the voices; the mix plays one per voice and drops the rest.
    EXPECT_EQ(mix_buffer(mixer, 1), (std::vector<std::int16_t>{VoiceMixer::voice_count}));
    EXPECT_EQ(click.users.load(), 0);
    EXPECT_TRUE(mixer.start(click));
}

TEST(VoiceMixer, HaltAndClearEndEveryVoiceAndRequest) {
    MixSound tone(samples_of({7, 7, 7, 7}));
    VoiceMixer mixer;
    mixer.start(tone);
    mix_buffer(mixer, 1);
    // The tone has three samples left here; had it gone on, the next buffer would hold 14s.
    mixer.halt();
    mixer.start(tone);
    // The halt ends what was playing; what was asked for after it still plays.
    EXPECT_EQ(mix_buffer(mixer, 2), (std::vector<std::int16_t>{7, 7}));
    mixer.start(tone);
    // Unlike the tests of ended sounds, no mix comes between this and the checks: clear gives back
    // voices and requests itself.
    mixer.clear();
    EXPECT_EQ(mixer.playing(), 0);
    EXPECT_EQ(tone.users.load(), 0);
    EXPECT_EQ(mix_buffer(mixer, 2), (std::vector<std::int16_t>{0, 0}));
}

}  // namespace
}  // namespace zindrav
