// The layout of a clip baked into vertex animation textures.
//
// For V vertices and a clip of length L sampled every I seconds:
//   rows F = NextPowerOfTwo(floor(L / I) + (looping ? 0 : 1)), frames = F - 2,
//   width W = NextPowerOfTwo(V), height H = F; packed tightly, W halves and H doubles while
//   W > H. Sample step dt = L / (F - 2 - (looping ? 0 : 1)); frame j samples
//   clamp(dt x j, 0, L - 0.0001).
// The texel of frame j, vertex v is the linear index j x NextPowerOfTwo(V) + v, rows first:
// x = index mod W, y = index div W (row 0 the texture's first row).
//
// floor(L / I) is taken in double precision and counts a quotient within 1e-4 of a whole number
// as that number, so a length written as three intervals (0.15 s at 0.05 s) is three intervals
// whether it passed through float or double. A looping clip needs three intervals, another one
// two; anything shorter would give no frames and a division by zero, and is refused.
#pragma once

#include <optional>
#include <string>

namespace Engine {

int NextPowerOfTwo(int value);  // the smallest power of two not below value (1 for value <= 1)

struct VatLayout {
    int VertexCount = 0;
    int VertexStride = 0;  // NextPowerOfTwo(VertexCount)
    int Width = 0;
    int Height = 0;
    int Rows = 0;    // F
    int Frames = 0;  // F - 2
    float Dt = 0.0f;
    float Length = 0.0f;
    bool Looping = true;

    float FrameTime(int frame) const;
    // Texel coordinates of (frame, vertex).
    int TexelX(int frame, int vertex) const { return (frame * VertexStride + vertex) % Width; }
    int TexelY(int frame, int vertex) const { return (frame * VertexStride + vertex) / Width; }
};

struct VatLayoutResult {
    std::optional<VatLayout> Layout;
    std::string Error;  // the reason, without a clip or path
};

// `maxTextureSize` is the device's limit on either side.
VatLayoutResult ComputeVatLayout(float clipLength, float samplingInterval, bool looping,
                                 int vertexCount, bool packTightly, int maxTextureSize);

}  // namespace Engine
