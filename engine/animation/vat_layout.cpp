// Vertex animation texture sizes and sample times.
#include "engine/animation/vat_layout.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
// Works out the texture size and sample step for baking a clip, or the reason it cannot be baked.
// ComputeVatLayout checks its inputs, counts whole sampling intervals, rounds rows and columns up
// to powers of two and spreads the frames over the clip's length. FrameTime then turns a frame
// number into a clip time with the resulting step.
constexpr double kWholeTolerance = 1e-4;
constexpr int kMaxPowerOfTwo = 1 << 30;
}  // namespace

int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value && p < kMaxPowerOfTwo) {
        p <<= 1;
    }
    return p;
}

float VatLayout::FrameTime(int frame) const {
    // The upper bound is held at 0 or more because std::clamp needs ordered bounds.
    return std::clamp(Dt * static_cast<float>(frame), 0.0f, std::max(Length - 0.0001f, 0.0f));
}

VatLayoutResult ComputeVatLayout(float clipLength, float samplingInterval, bool looping,
                                 int vertexCount, bool packTightly, int maxTextureSize) {
    // Written as a negation so that NaN is refused too.
    if (!(samplingInterval > 0.0f) || !std::isfinite(samplingInterval)) {
        return {std::nullopt, "the sampling interval must be above 0 (it is " +
                                  std::to_string(samplingInterval) + ")"};
    }
    if (vertexCount <= 0) {
        return {std::nullopt, "the mesh has no vertices"};
    }
    if (!(clipLength >= 0.0f) || !std::isfinite(clipLength)) {
        return {std::nullopt, "the clip's length is not a number of seconds"};
    }
    const double quotient = static_cast<double>(clipLength) / static_cast<double>(samplingInterval);
    // Keeps the cast to int and the later rounding up to a power of two in range.
    if (quotient > kMaxPowerOfTwo / 2) {
        return {std::nullopt, "the clip is too long for its sampling interval"};
    }
    // 0.7f / 0.1f is about 6.9999998, which a plain floor would count as 6; here it is 7.
    const double nearest = std::round(quotient);
    const int intervals = static_cast<int>(
        std::abs(quotient - nearest) <= kWholeTolerance ? nearest : std::floor(quotient));
    // One interval fewer gives 2 rows and so 0 frames.
    const int needed = looping ? 3 : 2;
    if (intervals < needed) {
        return {std::nullopt, "the clip is " + std::to_string(clipLength) +
                                  " s long, shorter than " + std::to_string(needed) +
                                  " sampling intervals of " + std::to_string(samplingInterval) +
                                  " s, and gives no frames"};
    }
    VatLayout layout;
    layout.VertexCount = vertexCount;
    layout.VertexStride = NextPowerOfTwo(vertexCount);
    layout.Rows = NextPowerOfTwo(intervals + (looping ? 0 : 1));
    layout.Frames = layout.Rows - 2;
    layout.Width = layout.VertexStride;
    layout.Height = layout.Rows;
    if (packTightly) {
        // 1024 x 16 becomes 128 x 128; the texel count stays the same, so linear texel indices
        // still fit.
        while (layout.Width > layout.Height) {
            layout.Width /= 2;
            layout.Height *= 2;
        }
    }
    layout.Length = clipLength;
    layout.Looping = looping;
    // The interval asked for only sets the row count: 10 intervals give 16 rows and 14 frames. A
    // looping clip then steps by L / 14, stopping one step short of the end, where frame 0
    // follows; another steps by L / 13, so its last frame reaches the end.
    layout.Dt =
        static_cast<float>(static_cast<double>(clipLength) / (layout.Frames - (looping ? 0 : 1)));
    if (layout.Width > maxTextureSize || layout.Height > maxTextureSize) {
        return {std::nullopt, "the textures would be " + std::to_string(layout.Width) + " x " +
                                  std::to_string(layout.Height) + ", over the device's limit of " +
                                  std::to_string(maxTextureSize)};
    }
    return {layout, {}};
}

}  // namespace Engine
