#include <gtest/gtest.h>

#include <vector>

#include "pictures/picture_decoding.h"
#include "program/built_in_media.h"
#include "window/picture_box.h"

namespace zindrav {
namespace {

class PictureBoxTest : public ::testing::Test {
  protected:
    Media media = built_in_media();
    const std::vector<RenditionSet> sets = built_in_renditions();
    PictureBox box{nullptr, sets};

    QImage rendition(PictureRole role, double scale) {
        for (std::size_t i = 0; i < rendition_count; ++i)
            if (rendition_scales[i].ratio == scale)
                return decode_picture(sets[picture_index(role)].drawn(i));
        return QImage();
    }
};

// The box draws the rendition of the picture it holds, at its own scale or smoothed down from
// the one above, and follows the picture it is given.
TEST_F(PictureBoxTest, DrawsThePicturesRenditionForTheRatio) {
    box.set_picture(media.picture(PictureRole::left_unlit));
    EXPECT_EQ(box.drawn_at(2), rendition(PictureRole::left_unlit, 2));
    EXPECT_EQ(box.drawn_at(1.25), rendition(PictureRole::left_unlit, 1.25));
    // A ratio Qt gives as a product of factors is the scale it rounds to, not a smoothing of it.
    EXPECT_EQ(box.drawn_at(1.2499999), rendition(PictureRole::left_unlit, 1.25));
    const QImage between = box.drawn_at(1.75 - 0.1);
    EXPECT_EQ(between.size(), QSize(56, 54));
    EXPECT_NE(between, rendition(PictureRole::left_unlit, 1.75).scaled(between.size()));

    box.set_picture(media.picture(PictureRole::right_lit));
    EXPECT_EQ(box.drawn_at(3), rendition(PictureRole::right_lit, 3));
    // Past the largest rendition the box is still filled.
    EXPECT_EQ(box.drawn_at(5).size(), QSize(170, 165));
    // What the drill reads back is the picture itself, whatever is drawn.
    const ByteView held = media.picture(PictureRole::right_lit);
    EXPECT_EQ(box.picture(), Bytes(held.begin(), held.end()));
}

// At 1, and for bytes that are no built-in picture, the picture itself is drawn.
TEST_F(PictureBoxTest, DrawsThePictureItselfAtOneAndForOtherBytes) {
    box.set_picture(media.picture(PictureRole::up_unlit));
    EXPECT_TRUE(box.drawn_at(1).isNull());
    Bytes other(media.picture(PictureRole::up_unlit).begin(),
                media.picture(PictureRole::up_unlit).end());
    other[other.size() / 2] ^= 1;
    box.set_picture(other);
    EXPECT_TRUE(box.drawn_at(2).isNull());
    EXPECT_FALSE(box.image().isNull());
}

}  // namespace
}  // namespace zindrav
