#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "drill/sound_manifest.h"
#include "pictures/jpeg_decoder.h"
#include "sound/wav_check.h"

namespace zindrav {
namespace {

Bytes asset(const std::string& name) {
    std::ifstream in(std::string(ZINDRAV_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(BuiltInPictures, KeepTheLengthRulesThatArrowJudgingNeeds) {
    const char* unlit[] = {"up_unlit.jpg", "down_unlit.jpg", "left_unlit.jpg", "right_unlit.jpg"};
    const char* others[] = {"up_lit.jpg", "down_lit.jpg", "left_lit.jpg", "right_lit.jpg",
                            "blank.jpg"};
    std::set<std::size_t> unlit_lengths;
    std::set<std::size_t> all_lengths;
    for (const char* name : unlit) {
        const std::size_t length = asset("pictures/" + std::string(name)).size();
        ASSERT_GT(length, 0u) << name;
        unlit_lengths.insert(length);
        all_lengths.insert(length);
    }
    for (const char* name : others)
        all_lengths.insert(asset("pictures/" + std::string(name)).size());
    EXPECT_EQ(unlit_lengths.size(), 4u);
    EXPECT_EQ(unlit_lengths.count(asset("pictures/blank.jpg").size()), 0u);
    EXPECT_EQ(all_lengths.size(), 9u);
}

std::set<std::string> manifest_files() {
    std::set<std::string> names;
    for (const SoundRow& row : sound_manifest) names.emplace(row.file_name);
    return names;
}

// A sound left out of the manifest is neither built in nor converted at start.
TEST(BuiltInSounds, AreExactlyTheManifestsFiles) {
    std::set<std::string> on_disk;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZINDRAV_ASSETS_DIR) + "/sounds"))
        if (entry.path().extension() == ".wav") on_disk.insert(entry.path().filename().string());
    EXPECT_EQ(on_disk, manifest_files());
    EXPECT_EQ(manifest_files().size(), sound_count) << "a file named by two rows";
}

TEST(BuiltInSounds, PassTheCheckWithTheirRolesFormats) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::size_t data_bytes;
    };
    const Case cases[] = {
        {"hit.wav", 44100, 4128},       {"error.wav", 22050, 97792},
        {"poor.wav", 22050, 58864},     {"streak1.wav", 22050, 160684},
        {"streak2.wav", 22050, 168448}, {"streak3.wav", 22050, 150056},
        {"streak4.wav", 22050, 141616}, {"streak5.wav", 22050, 146944},
    };
    for (const Case& c : cases) EXPECT_EQ(manifest_files().count(c.name), 1u) << c.name;
    for (const SoundRow& row : sound_manifest) {
        const std::string name(row.file_name);
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return k.name == name; });
        ASSERT_NE(c, std::end(cases)) << name << " has no row in this table";
        const Bytes bytes = asset("sounds/" + name);
        const auto sound = check_wav(bytes);
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->format_tag, 1) << name;
        EXPECT_EQ(sound->channels, 2) << name;
        EXPECT_EQ(sound->bits_per_sample, 16) << name;
        EXPECT_EQ(sound->sample_rate, c->rate) << name;
        EXPECT_EQ(sound->samples.size(), c->data_bytes) << name;
    }
}

TEST(BuiltInSounds, ErrorSoundEndsInExactSilence) {
    const Bytes bytes = asset("sounds/error.wav");
    const auto sound = check_wav(bytes);
    ASSERT_TRUE(sound);
    // About the last 0.42 s (0.415 s at 22050 Hz, stereo 16-bit) is all zeros.
    const std::size_t silent_bytes = static_cast<std::size_t>(0.415 * 22050) * 4;
    const ByteView tail = sound->samples.last(silent_bytes);
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_NE(sound->samples[0] | sound->samples[1], 0) << "it sounds from the first sample";
}

}  // namespace
}  // namespace zindrav
