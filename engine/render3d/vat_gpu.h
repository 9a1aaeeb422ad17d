// Vertex animation textures on the device: the compute program "CSMain" that writes them from
// the vertex records (GL ES 3.1), and the textures a playback renderer samples.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/animation/vat_layout.h"
#include "engine/animation/vat_writer.h"

namespace Engine {

class GpuTexture;
class ShaderProgram;

// The three textures of one baked clip on the device, with their layout. Made from texels
// without a context (Texels set, no textures yet), a clip is uploaded by the first renderer
// that draws it, and again on a new context.
struct VatClipTextures {
    VatLayout Layout;
    mutable std::shared_ptr<GpuTexture> Position;
    mutable std::shared_ptr<GpuTexture> Normal;
    mutable std::shared_ptr<GpuTexture> Tangent;
    std::shared_ptr<const VatTextures> Texels;
    mutable uint64_t Generation = 0;  // of the context the textures belong to

    // The textures on the current context, uploaded from Texels when needed; false when there
    // are none.
    bool EnsureOnDevice() const;
};

// The source of the baking compute program; its kernel is CSMain. It reads the records as a
// storage buffer of 36-byte elements ("Info") and writes images "OutPosition", "OutNormal" and
// "OutTangent", given "VertCount", "TotalFrames" and "Looping".
const char* VatComputeSource();
// Compiles it on the current context; null with the reason when the device has no compute.
std::unique_ptr<ShaderProgram> CompileVatCompute(std::string* error);

// Runs `program` over `records` into three new RGBA16F textures of the layout's size, cleared
// first, with (W / group width + 1) x (H / group height + 1) groups of the sizes the program
// declares. With `readBack` the texels also come back into `out` (as the CPU writer gives
// them). Null textures, with the reason, when something fails.
VatClipTextures WriteVatTexturesOnGpu(const ShaderProgram& program, const VatLayout& layout,
                                      std::span<const VertInfo> records, VatTextures* readBack,
                                      std::string* error);

// Device textures from texels made on the CPU (or loaded from a bake folder).
VatClipTextures UploadVatTextures(const VatLayout& layout, const VatTextures& texels,
                                  std::string* error);

}  // namespace Engine
