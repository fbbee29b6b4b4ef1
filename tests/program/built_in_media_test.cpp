#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "drill/sound_manifest.h"
#include "program/built_in_media.h"

namespace zindrav {
namespace {

// The program's resources hold each manifest sound, byte for byte the committed file.
TEST(BuiltInMedia, HoldsEveryManifestSoundAsCommitted) {
    const Media media = built_in_media();
    for (const SoundRow& row : sound_manifest) {
        const std::string path =
            std::string(ZINDRAV_ASSETS_DIR) + "/sounds/" + std::string(row.file_name);
        std::ifstream in(path, std::ios::binary);
        const Bytes committed(std::istreambuf_iterator<char>(in), {});
        const ByteView built_in = media.sound(row.role);
        ASSERT_FALSE(committed.empty()) << path;
        EXPECT_TRUE(
            std::equal(built_in.begin(), built_in.end(), committed.begin(), committed.end()))
            << row.file_name;
    }
}

}  // namespace
}  // namespace zindrav
