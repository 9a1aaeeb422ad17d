// VATTextureBaker: bakes the clips of the first skinned mesh among its object's children into
// vertex animation textures, on the compute program when one is given and the device runs it,
// else on the CPU (the same texels). VATOffsetSetter gives a baked copy its own time offset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/render3d/vat_gpu.h"
#include "framework/utilities/mb_with_log.h"
#include "game/utilities/vat_bake.h"

namespace Engine {
class MaterialPropertyBlock;
class ShaderProgram;
}  // namespace Engine

namespace Veltra::Utilities {

struct ClipInfo {
    std::shared_ptr<const Engine::AnimationClip> Clip;
    bool Looping = true;
};

class VATTextureBaker final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::VATTextureBaker, Brimlet::Utilities::MBWithLog)
public:
    // The compute program with kernel "CSMain" (Engine::CompileVatCompute); null bakes on the CPU.
    std::shared_ptr<Engine::ShaderProgram> InfoTexGen;
    // The playback program meant for the textures (Engine::VatRenderer's); not used to bake.
    std::string PlayShader = "VatPlayback";
    std::vector<ClipInfo> ClipsInfos;
    float SamplingInterval = 0.05f;
    bool PackTightly = true;
    bool GenerateTangents = false;  // tangents are always baked
    bool DebugLog = false;

    struct Baked {
        VatBakedClip Clip;
        // For renderers: on the device already, or its texels to upload when first drawn.
        std::shared_ptr<const Engine::VatClipTextures> Device;
    };

    // Bakes every entry of ClipsInfos; a clip that cannot be baked is logged as an error with
    // its name and the others go on. False when nothing could be baked.
    bool Bake();
    // ClipsInfos from the animator among the children: one entry per state's clip, in order,
    // each looping. Without an animator nothing changes.
    void Reset();

    const std::vector<Baked>& Results() const { return _results; }
    // The last bake's refusals ("clip \"Name\": reason").
    const std::vector<std::string>& Errors() const { return _errors; }

private:
    std::vector<Baked> _results;
    std::vector<std::string> _errors;
};

enum class OnEnableBehaviour { None = 0, SetRandomOffset = 1, SetCurrentTime = 2 };

// On an object drawn by an Engine::VatRenderer.
class VATOffsetSetter final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::Utilities::VATOffsetSetter, Brimlet::Utilities::MBWithLog)
public:
    OnEnableBehaviour BehaviourOnEnabling = OnEnableBehaviour::SetRandomOffset;

    // "_Offset" = a random number in 0..1 x 3.
    void SetRandomOffset();
    // "_Offset" = the current game time.
    void SetCurrentTime();
    float Offset() const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Apply(float offset);
    Engine::MaterialPropertyBlock* _props = nullptr;  // the renderer's own block
};

}  // namespace Veltra::Utilities
