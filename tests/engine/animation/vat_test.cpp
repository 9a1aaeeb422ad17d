// Vertex animation textures: their layout, half floats rounded toward zero, and the CPU writer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/animation/half_float.h"
#include "engine/animation/vat_layout.h"
#include "engine/animation/vat_writer.h"

namespace {
using namespace Engine;

// Checks how a clip is baked into half-float textures. ComputeVatLayout turns clip length,
// sampling interval and vertex count into a texture size, a frame count and a time step, or gives
// an error and no layout. WriteVatTextures then places one record per frame and vertex into that
// layout. The expected texels are built with the same float-to-half conversion that is tested here
// against fixed bit patterns.
TEST(VatLayoutTest, SizesFramesAndStepFollowTheClip) {
    struct Case {
        const char* Name;
        float Length;
        float Interval;
        bool Looping;
        int Vertices;
        bool Pack;
        // Rows are a power of two and frames are two fewer: 32 rows carry 30 frames, 64 carry 62.
        // Packing keeps the area and trades width for height until the width no longer exceeds the
        // height: 512 x 32, 256 x 64, 128 x 128.
        int Width, Height, Rows, Frames;
        // A looping clip divides its length by the frame count, since frame 0 follows the last
        // one. A clip played once divides by one less, so that its last frame falls on the end:
        // 1/30 against 1/29.
        float Dt;
    };
    const Case cases[] = {
        {"1 s looping", 1.0f, 0.05f, true, 300, false, 512, 32, 32, 30, 1.0f / 30},
        {"300 vertices packed", 1.0f, 0.05f, true, 300, true, 128, 128, 32, 30, 1.0f / 30},
        {"1 s once", 1.0f, 0.05f, false, 300, false, 512, 32, 32, 30, 1.0f / 29},
        {"3 s of 2k vertices", 3.0f, 0.05f, true, 2000, true, 256, 512, 64, 62, 3.0f / 62},
        {"exactly three intervals", 0.15f, 0.05f, true, 4, false, 4, 4, 4, 2, 0.075f},
        {"exactly two intervals once", 0.1f, 0.05f, false, 4, false, 4, 4, 4, 2, 0.1f},
        {"one vertex", 1.0f, 0.05f, true, 1, true, 1, 32, 32, 30, 1.0f / 30},
        {"wide stays square", 1.0f, 0.05f, true, 33, true, 32, 64, 32, 30, 1.0f / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const VatLayoutResult r =
            ComputeVatLayout(c.Length, c.Interval, c.Looping, c.Vertices, c.Pack, 16384);
        ASSERT_TRUE(r.Layout) << r.Error;
        EXPECT_EQ(r.Layout->Width, c.Width);
        EXPECT_EQ(r.Layout->Height, c.Height);
        EXPECT_EQ(r.Layout->Rows, c.Rows);
        EXPECT_EQ(r.Layout->Frames, c.Frames);
        EXPECT_FLOAT_EQ(r.Layout->Dt, c.Dt);
        // The stride is the vertex count rounded up to a power of two, so a frame can take more
        // texels than it has vertices.
        EXPECT_GE(r.Layout->Width * r.Layout->Height, r.Layout->Frames * r.Layout->VertexStride);
    }
}

TEST(VatLayoutTest, ClipsTooShortAndBadSettingsAreRefused) {
    struct Case {
        const char* Name;
        float Length;
        float Interval;
        bool Looping;
        int Vertices;
        int MaxSize;
        const char* Reason;
    };
    // A looping clip needs three intervals and one played once needs two. A NaN length compares
    // false with everything, so a plain "too short" test would let it through. Unpacked, 5000
    // vertices need a width of 8192, which is over 4096.
    const Case cases[] = {
        {"looping, under three intervals", 0.1499f, 0.05f, true, 10, 16384, "shorter than 3"},
        {"looping, two intervals", 0.1f, 0.05f, true, 10, 16384, "shorter than 3"},
        {"once, under two intervals", 0.0999f, 0.05f, false, 10, 16384, "shorter than 2"},
        {"empty clip", 0.0f, 0.05f, false, 10, 16384, "gives no frames"},
        {"zero interval", 1.0f, 0.0f, true, 10, 16384, "sampling interval must be above 0"},
        {"negative interval", 1.0f, -0.05f, true, 10, 16384, "sampling interval must be above 0"},
        {"no vertices", 1.0f, 0.05f, true, 0, 16384, "no vertices"},
        {"over the size limit", 1.0f, 0.05f, true, 5000, 4096, "over the device's limit of 4096"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.05f, true, 10, 16384,
         "not a number"},
    };
    for (const Case& c : cases) {
        const VatLayoutResult r =
            ComputeVatLayout(c.Length, c.Interval, c.Looping, c.Vertices, false, c.MaxSize);
        EXPECT_FALSE(r.Layout) << c.Name;
        EXPECT_NE(r.Error.find(c.Reason), std::string::npos) << c.Name << ": " << r.Error;
    }
}

TEST(VatLayoutTest, FrameTimesStopShortOfTheClipsEnd) {
    const VatLayout once = *ComputeVatLayout(1.0f, 0.05f, false, 8, true, 16384).Layout;
    EXPECT_FLOAT_EQ(once.FrameTime(0), 0.0f);
    EXPECT_FLOAT_EQ(once.FrameTime(29), 0.9999f);  // dt x 29 = 1 s, clamped
    EXPECT_FLOAT_EQ(once.FrameTime(10), 10.0f / 29);
    const VatLayout loop = *ComputeVatLayout(1.0f, 0.05f, true, 8, true, 16384).Layout;
    // Looping, dt is 1/30, so the last frame already lies before the end and is not clamped.
    EXPECT_FLOAT_EQ(loop.FrameTime(29), 29.0f / 30);
}

TEST(HalfFloatTest, ConvertsTowardZero) {
    struct Case {
        float Value;
        uint16_t Half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Ten mantissa bits are kept and the rest dropped: 0.7 is 1.4 x 2^-1 and 0.4 x 1024 = 409.6
    // becomes 409, or 0x199. Finite values past the largest half stay at 65504; infinity comes
    // from infinity alone. Below 2^-24 the result is zero.
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.7f, 0x3999},
        {-0.7f, 0xb999},  // nearest: 0x399a
        {1.00097f, 0x3c00},
        {1.0009765625f, 0x3c01},
        {65504.0f, 0x7bff},
        {65519.0f, 0x7bff},
        {1e6f, 0x7bff},
        {-1e6f, 0xfbff},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.5f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400},
        {inf, 0x7c00},
        {-inf, 0xfc00},
    };
    for (const Case c : cases) {
        EXPECT_EQ(FloatToHalfTowardZero(c.Value), c.Half) << c.Value;
    }
    // The exponent bits alone are compared, as the mantissa of a NaN half is left open.
    EXPECT_EQ(FloatToHalfTowardZero(std::numeric_limits<float>::quiet_NaN()) & 0x7c00, 0x7c00);
}

TEST(HalfFloatTest, EveryHalfSurvivesTheRoundTrip) {
    // The counter is wider than 16 bits, because a uint16_t would wrap to 0 and the loop would not
    // end.
    for (uint32_t h = 0; h <= 0xffff; ++h) {
        const auto half = static_cast<uint16_t>(h);
        const float f = HalfToFloat(half);
        if (std::isnan(f)) {
            continue;
        }
        ASSERT_EQ(FloatToHalfTowardZero(f), half) << std::hex << h;
    }
    // Exponent 13 and mantissa 341 give 2^-2 x (1 + 341/1024).
    EXPECT_FLOAT_EQ(HalfToFloat(0x3555), 0.333251953125f);
    EXPECT_FLOAT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
}

TEST(VatWriterTest, TexelOfFrameAndVertexHoldsItsRecord) {
    struct Case {
        const char* Name;
        bool Pack;
        int Width, Height;
    };
    // 5 vertices, 2 frames, 4 rows: a stride of 8 texels per frame.
    for (const Case c : {Case{"unpacked", false, 8, 4}, Case{"packed", true, 4, 8}}) {
        SCOPED_TRACE(c.Name);
        const VatLayout layout = *ComputeVatLayout(0.15f, 0.05f, true, 5, c.Pack, 16384).Layout;
        ASSERT_EQ(layout.Width, c.Width);
        ASSERT_EQ(layout.Height, c.Height);
        std::vector<VertInfo> records;
        for (int frame = 0; frame < 2; ++frame) {
            for (int v = 0; v < 5; ++v) {
                const float id = static_cast<float>(frame * 10 + v);
                // Records run frame by frame with no padding, five to a frame, while the texture
                // steps by eight. Id 0 also stores -0, whose sign bit has to survive.
                records.push_back({{id, 0.5f, -id}, {0, 1, 0}, {0.7f, 0, 0}});
            }
        }
        VatTextures out;
        WriteVatTextures(layout, records, out);
        ASSERT_EQ(out.Position.size(), static_cast<size_t>(c.Width * c.Height * 4));
        const auto texel = [&](const std::vector<uint16_t>& t, int x, int y) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(out.Width) + static_cast<size_t>(x)) *
                4;
            return std::array<uint16_t, 4>{t[i], t[i + 1], t[i + 2], t[i + 3]};
        };
        size_t written = 0;
        for (int y = 0; y < out.Height; ++y) {
            for (int x = 0; x < out.Width; ++x) {
                // Counting texels row by row gives the same index in both shapes: frame 1, vertex
                // 2 is texel 10, at (2, 1) when 8 wide and at (2, 2) when 4 wide.
                const int index = y * out.Width + x;
                const int frame = index / 8;
                const int vertex = index % 8;
                const auto p = texel(out.Position, x, y);
                if (frame < 2 && vertex < 5) {
                    const float id = static_cast<float>(frame * 10 + vertex);
                    EXPECT_EQ(p, (std::array<uint16_t, 4>{FloatToHalfTowardZero(id), 0x3800,
                                                          FloatToHalfTowardZero(-id), 0x3c00}))
                        << x << "," << y;
                    EXPECT_EQ(texel(out.Tangent, x, y)[0], 0x3999) << x << "," << y;
                    EXPECT_EQ(texel(out.Normal, x, y)[1], 0x3c00) << x << "," << y;
                    ++written;
                } else {
                    // Padding after the fifth vertex and the rows past the last frame stay zero, w
                    // included: 22 of the 32 texels.
                    EXPECT_EQ(p, (std::array<uint16_t, 4>{})) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(written, records.size());
        EXPECT_EQ(layout.TexelX(1, 2) + layout.TexelY(1, 2) * layout.Width, 10);
    }
}

}  // namespace
