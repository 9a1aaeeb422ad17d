// Filtered resizing of sprites for pixel-for-pixel copies.
#include <gtest/gtest.h>

#include "engine/render/detail/image_resample.h"
#include "engine/render/image.h"

namespace {
using namespace Engine;

TEST(ImageResampleTest, ShrinkingAveragesAndGrowingInterpolatesWithoutDarkeningClearEdges) {
    // Black and white columns halve to grey.
    Image stripes(8, 4);
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 8; ++x) {
            stripes.At(x, row) = x % 2 == 0 ? Rgba8{0, 0, 0, 255} : Rgba8{255, 255, 255, 255};
        }
    }
    const Image half = detail::Resampled(stripes, 4, 2);
    ASSERT_EQ(half.Width(), 4);
    ASSERT_EQ(half.Height(), 2);
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(half.At(x, 1).r, 128, 1);
        EXPECT_EQ(half.At(x, 1).a, 255);
    }
    // A red pixel beside clear black ones stays red, only less covered.
    Image dot(2, 1, {0, 0, 0, 0});
    dot.At(0, 0) = {255, 0, 0, 255};
    const Image one = detail::Resampled(dot, 1, 1);
    EXPECT_EQ(one.At(0, 0).r, 255);
    EXPECT_NEAR(one.At(0, 0).a, 128, 1);
    // Growing: the ends keep their colours, the middle runs between them; a uniform picture
    // stays uniform at an uneven factor.
    Image ends(2, 1, {0, 0, 0, 255});
    ends.At(1, 0) = {200, 200, 200, 255};
    const Image wide = detail::Resampled(ends, 8, 3);
    EXPECT_EQ(wide.At(0, 0).r, 0);
    EXPECT_EQ(wide.At(7, 2).r, 200);
    for (int x = 1; x < 8; ++x) {
        EXPECT_GE(wide.At(x, 1).r, wide.At(x - 1, 1).r);
    }
    const Image flat = detail::Resampled(Image(5, 5, {10, 20, 30, 200}), 7, 3);
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(flat.At(x, 2), (Rgba8{10, 20, 30, 200}));
    }
    EXPECT_TRUE(detail::Resampled(Image(), 4, 4).Empty());
    EXPECT_TRUE(detail::Resampled(ends, 0, 4).Empty());
}

}  // namespace
