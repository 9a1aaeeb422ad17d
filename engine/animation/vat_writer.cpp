// CPU fallback for the baking compute program.
#include "engine/animation/vat_writer.h"

#include <algorithm>

#include "engine/animation/half_float.h"

namespace Engine {

// Spreads vertex records, ordered frame by frame, over three half-float RGBA textures, one texel
// per record in each, at the linear index the layout defines.
void WriteVatTextures(const VatLayout& layout, std::span<const VertInfo> records,
                      VatTextures& out) {
    out.Width = layout.Width;
    out.Height = layout.Height;
    const size_t halves =
        static_cast<size_t>(layout.Width) * static_cast<size_t>(layout.Height) * 4;
    // Zeros remain in the padding between VertexCount and VertexStride and in the last two rows'
    // worth of texels, which no record reaches.
    for (std::vector<uint16_t>* texture : {&out.Position, &out.Normal, &out.Tangent}) {
        texture->assign(halves, 0);
    }
    const uint16_t one = FloatToHalfTowardZero(1.0f);
    // Missing records leave their texels zero, and extra ones are ignored, so writes stay within
    // the layout's frames.
    const size_t count = std::min(records.size(), static_cast<size_t>(layout.Frames) *
                                                      static_cast<size_t>(layout.VertexCount));
    for (size_t r = 0; r < count; ++r) {
        const size_t frame = r / static_cast<size_t>(layout.VertexCount);
        const size_t vertex = r % static_cast<size_t>(layout.VertexCount);
        // With 3 vertices and a stride of 4, record 7 is frame 2, vertex 1, and goes to texel 9.
        const size_t texel = frame * static_cast<size_t>(layout.VertexStride) + vertex;
        const VertInfo& info = records[r];
        const auto put = [&](std::vector<uint16_t>& texture, const glm::vec3& v) {
            uint16_t* p = texture.data() + texel * 4;
            p[0] = FloatToHalfTowardZero(v.x);
            p[1] = FloatToHalfTowardZero(v.y);
            p[2] = FloatToHalfTowardZero(v.z);
            p[3] = one;
        };
        put(out.Position, info.position);
        put(out.Normal, info.normal);
        put(out.Tangent, info.tangent);
    }
}

}  // namespace Engine
