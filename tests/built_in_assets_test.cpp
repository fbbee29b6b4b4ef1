/*
 * Checks the asset files on disk against the two manifests: which files there are, how the
 * pictures' lengths differ and what the sounds hold. asset() reads one file whole and files_in()
 * lists a folder, both under ZINDRAV_ASSETS_DIR, which the build must define. Comparing sets of
 * names fails both ways, for a file without a row and for a row without a file. The sounds are
 * read through check_wav(), whose samples point into the loaded bytes, so those are kept alive
 * beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "drill/picture_manifest.h"
#include "drill/sound_manifest.h"
#include "pictures/jpeg_decoder.h"
#include "sound/wav_check.h"

namespace zindrav {
namespace {

// A file that cannot be opened gives empty bytes, not an error, so callers must notice the zero
// length themselves.
Bytes asset(const std::string& name) {
    std::ifstream in(std::string(ZINDRAV_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::size_t picture_length(PictureRole role) {
    return asset("pictures/" + std::string(picture_file(role))).size();
}

TEST(BuiltInPictures, KeepTheLengthRulesThatArrowJudgingNeeds) {
    std::set<std::size_t> unlit_lengths;
    for (const PictureRole role : unlit_arrow_pictures) {
        ASSERT_GT(picture_length(role), 0u) << picture_file(role);
        unlit_lengths.insert(picture_length(role));
    }
    std::set<std::size_t> all_lengths;
    for (const PictureRow& row : picture_manifest) all_lengths.insert(picture_length(row.role));
    // A set keeps equal lengths once, so its size matches the number of pictures only when no two
    // share a length.
    EXPECT_EQ(unlit_lengths.size(), unlit_arrow_pictures.size());
    EXPECT_EQ(unlit_lengths.count(picture_length(PictureRole::blank)), 0u);
    EXPECT_EQ(all_lengths.size(), picture_count);
}

// Looks at the folder itself, not its subfolders, and compares the extension exactly: ".JPG" is
// not ".jpg".
std::set<std::string> files_in(const std::string& folder, const std::string& extension) {
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZINDRAV_ASSETS_DIR) + "/" + folder))
        if (entry.path().extension() == extension) names.insert(entry.path().filename().string());
    return names;
}

// A picture left out of the manifest is not built in.
TEST(BuiltInPictures, AreExactlyTheManifestsFiles) {
    std::set<std::string> names;
    for (const PictureRow& row : picture_manifest) names.emplace(row.file_name);
    EXPECT_EQ(files_in("pictures", ".jpg"), names);
    // The set has already merged equal names, so this count is what reveals a repeated one.
    EXPECT_EQ(names.size(), picture_count) << "a file named by two rows";
}

std::set<std::string> manifest_files() {
    std::set<std::string> names;
    for (const SoundRow& row : sound_manifest) names.emplace(row.file_name);
    return names;
}

// A sound left out of the manifest is neither built in nor converted at start.
TEST(BuiltInSounds, AreExactlyTheManifestsFiles) {
    EXPECT_EQ(files_in("sounds", ".wav"), manifest_files());
    EXPECT_EQ(manifest_files().size(), sound_count) << "a file named by two rows";
}

TEST(BuiltInSounds, PassTheCheckWithTheirRolesFormats) {
    struct Case {
        SoundRole role;
        std::uint32_t rate;
        std::size_t data_bytes;
    };
    // data_bytes covers the data chunk's body alone: 4128 bytes of 16-bit stereo are 1032 frames,
    // about 23 ms at 44100 Hz.
    const Case cases[] = {
        {SoundRole::hit, 44100, 4128},       {SoundRole::error, 22050, 97792},
        {SoundRole::poor, 22050, 58864},     {SoundRole::streak1, 22050, 160684},
        {SoundRole::streak2, 22050, 168448}, {SoundRole::streak3, 22050, 150056},
        {SoundRole::streak4, 22050, 141616}, {SoundRole::streak5, 22050, 146944},
    };
    for (const SoundRow& row : sound_manifest) {
        const std::string name(row.file_name);
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return k.role == row.role; });
        // Must stop the test here, since c is dereferenced below; a new role in the manifest needs
        // a row above.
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
    const Bytes bytes =
        asset("sounds/" + std::string(sound_manifest[sound_index(SoundRole::error)].file_name));
    const auto sound = check_wav(bytes);
    ASSERT_TRUE(sound);
    // About the last 0.42 s (0.415 s at 22050 Hz, stereo 16-bit) is all zeros.
    const std::size_t silent_bytes = static_cast<std::size_t>(0.415 * 22050) * 4;
    // 0.415 * 22050 is 9150.75, cut to 9150 before the multiplication by 4, so the tail is 36600
    // bytes and starts on a whole frame.
    const ByteView tail = sound->samples.last(silent_bytes);
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_NE(sound->samples[0] | sound->samples[1], 0) << "it sounds from the first sample";
}

}  // namespace
}  // namespace zindrav
