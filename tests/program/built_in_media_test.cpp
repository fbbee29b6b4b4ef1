#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "drill/picture_manifest.h"
#include "drill/sound_manifest.h"
#include "program/built_in_media.h"

namespace zindrav {
namespace {

Bytes committed(const std::string& name) {
    std::ifstream in(std::string(ZINDRAV_ASSETS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool same_bytes(ByteView a, ByteView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The program's resources hold each manifest sound, byte for byte the committed file.
TEST(BuiltInMedia, HoldsEveryManifestSoundAsCommitted) {
    const Media media = built_in_media();
    for (const SoundRow& row : sound_manifest) {
        const Bytes file = committed("sounds/" + std::string(row.file_name));
        ASSERT_FALSE(file.empty()) << row.file_name;
        EXPECT_TRUE(same_bytes(media.sound(row.role), file)) << row.file_name;
    }
}

// Each picture's set holds the picture the drill judges and, for each scale, the committed
// rendition of that same picture.
TEST(BuiltInMedia, HoldsEveryPicturesRenditionsAsCommitted) {
    Media media = built_in_media();
    const std::vector<RenditionSet> sets = built_in_renditions();
    ASSERT_EQ(sets.size(), picture_count);
    for (const PictureRow& row : picture_manifest) {
        const RenditionSet& set = sets[picture_index(row.role)];
        EXPECT_TRUE(same_bytes(set.picture, media.picture(row.role))) << row.file_name;
        for (std::size_t i = 0; i < rendition_count; ++i) {
            const std::string name = "pictures/" + std::string(rendition_scales[i].folder) + "/" +
                                     std::string(row.file_name);
            const Bytes file = committed(name);
            ASSERT_FALSE(file.empty()) << name;
            EXPECT_TRUE(same_bytes(set.drawn(i), file)) << name;
        }
    }
}

}  // namespace
}  // namespace zindrav
