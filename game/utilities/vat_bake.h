// Baking a skinned model's clips into vertex animation textures: each clip sampled at its
// frame times, the mesh skinned on the CPU into 36-byte vertex records, and the records written
// into three RGBA16F textures (positions, normals, tangents) by the compute program where the
// device has one, else by the CPU writer, which gives the same texels.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/skinned_model.h"
#include "engine/animation/vat_layout.h"
#include "engine/animation/vat_writer.h"

namespace Veltra::Utilities {

struct VatBakeSettings {
    float SamplingInterval = 0.05f;
    bool PackTightly = true;
    int MaxTextureSize = 16384;
    bool DebugLog = false;
};

struct VatClipRequest {
    std::shared_ptr<const Engine::AnimationClip> Clip;
    bool Looping = true;
};

struct VatBakedClip {
    std::string ClipName;
    // object "_" clip "_posTex", "_normTex", "_tanTex"
    std::string PositionName;
    std::string NormalName;
    std::string TangentName;
    Engine::VatLayout Layout;
    Engine::VatTextures Textures;
};

// Writes the textures of one clip from its records; false with a reason. The CPU writer is the
// default; a device with compute programs passes its own.
using VatTextureWriter =
    std::function<bool(const Engine::VatLayout&, std::span<const Engine::VertInfo>,
                       Engine::VatTextures&, std::string* error)>;
bool WriteVatTexturesOnCpu(const Engine::VatLayout& layout,
                           std::span<const Engine::VertInfo> records, Engine::VatTextures& out,
                           std::string* error);

// One record per vertex per frame, frame by frame: the mesh skinned into the clip's pose at each
// frame time. `records` keeps its storage between calls.
void SampleVatRecords(const Engine::SkinnedModel& model, const Engine::AnimationClip& clip,
                      const Engine::VatLayout& layout, std::vector<Engine::VertInfo>& records);

struct VatBakeResult {
    std::vector<VatBakedClip> Clips;  // the clips that baked, in order
    // "clip \"Name\": reason" for each clip refused; the others still bake.
    std::vector<std::string> Errors;
};

// Bakes every request in order. A null clip, a clip too short for the interval, a size over the
// limit or a writer failure refuses that clip alone; a model without vertices or an interval of
// 0 or less refuses every clip. `progress` (may be empty) hears each clip before it bakes.
VatBakeResult BakeVatClips(
    const Engine::SkinnedModel& model, const std::string& objectName,
    std::span<const VatClipRequest> requests, const VatBakeSettings& settings,
    const VatTextureWriter& writer = {},
    const std::function<void(size_t index, const std::string& clip)>& progress = {});

}  // namespace Veltra::Utilities
