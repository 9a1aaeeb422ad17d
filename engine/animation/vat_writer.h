// The vertex records a clip is baked from, and the CPU writer of its three RGBA16F textures.
// The writer fills texels exactly as the compute program does (see vat_layout.h for which
// texel holds what): (x, y, z, 1) of each record's position, normal and tangent, rounded toward
// zero to half precision; texels past the last frame stay transparent black.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/vat_layout.h"

namespace Engine {

// One vertex of one frame, as the compute program reads it (36 bytes, no padding).
struct VertInfo {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 tangent;  // x, y, z of the mesh tangent; its w is dropped
};
static_assert(sizeof(VertInfo) == 36, "VertInfo must match the compute program's 36-byte element");

struct VatTextures {
    int Width = 0;
    int Height = 0;
    // Four halves per texel, row 0 first.
    std::vector<uint16_t> Position;
    std::vector<uint16_t> Normal;
    std::vector<uint16_t> Tangent;
};

// `records` holds layout.Frames x layout.VertexCount entries, frame by frame.
void WriteVatTextures(const VatLayout& layout, std::span<const VertInfo> records, VatTextures& out);

}  // namespace Engine
