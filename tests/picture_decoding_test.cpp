#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "jpeg_decoder.h"
#include "picture_format.h"

namespace zindrav {
namespace {

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes picture(const char* name) {
    return read_file(std::string(ZINDRAV_ASSETS_DIR) + "/pictures/" + name);
}

TEST(PictureFormat, IsRecognisedFromTheFirstSixBytes) {
    struct Case {
        Bytes bytes;
        PictureFormat format;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, PictureFormat::jpeg},
        {{'B', 'M', 0, 0, 0, 0}, PictureFormat::bmp},
        {{'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::gif},
        {{0, 0, 1, 0, 1, 0}, PictureFormat::icon},
        {{0, 0, 2, 0, 1, 0}, PictureFormat::cursor},
        {{0x0A, 5, 1, 8, 0, 0}, PictureFormat::pcx},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0}, PictureFormat::none},  // five bytes are too few
        {{'R', 'I', 'F', 'F', 0, 0}, PictureFormat::none},
        {{}, PictureFormat::none},
    };
    for (const Case& c : cases) EXPECT_EQ(recognise_picture(c.bytes), c.format);
}

TEST(JpegDecoder, DecodesEveryBuiltInPictureTo34By33) {
    for (const char* name :
         {"up_unlit.jpg", "down_unlit.jpg", "left_unlit.jpg", "right_unlit.jpg", "up_lit.jpg",
          "down_lit.jpg", "left_lit.jpg", "right_lit.jpg", "blank.jpg"}) {
        const auto image = decode_jpeg(picture(name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, 34) << name;
        EXPECT_EQ(image->height, 33) << name;
        EXPECT_EQ(image->pixels.size(), 34u * 33u * 3u) << name;
    }
}

TEST(JpegDecoder, BadBytesGiveNoPictureAndNeverEndTheProgram) {
    const Bytes good = picture("up_unlit.jpg");
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"marker only", {0xFF, 0xD8}},
        {"not a jpeg", Bytes(200, 0x42)},
        {"truncated in the header", Bytes(good.begin(), good.begin() + 100)},
        {"truncated in the scan", Bytes(good.begin(), good.end() - 300)},
    };
    Bytes scrambled = good;
    for (std::size_t i = 200; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    cases.push_back({"scrambled scan", scrambled});
    Bytes huge = good;
    // The frame header's height and width, forged to 65535 x 65535.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
            break;
        }
    }
    cases.push_back({"forged size", huge});

    for (const auto& [name, bytes] : cases) EXPECT_FALSE(decode_jpeg(bytes)) << name;
}

}  // namespace
}  // namespace zindrav
