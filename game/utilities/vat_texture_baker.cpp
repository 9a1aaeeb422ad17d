// The baker's scene side: finding the skinned mesh and the animator, choosing the writer.
#include "game/utilities/vat_texture_baker.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/vat_renderer.h"

namespace Veltra::Utilities {

// Turns a scene object's clip list into baked vertex animation textures, and shifts the playback
// time of objects that draw such textures. Reset can fill the list from an animator; Bake passes
// it with the model and settings to BakeVatClips, lending it a GPU writer when one is usable, and
// stores the finished clips with their device textures. A new bake first drops the old results and
// errors. The offset setter works apart from this: Awake fetches the renderer's property block,
// and until that succeeds writing an offset does nothing and reading one gives 0.
bool VATTextureBaker::Bake() {
    _results.clear();
    _errors.clear();
    const auto* skinned = GetGameObject().GetComponentInChildren<Engine::SkinnedMeshRenderer>();
    if (skinned == nullptr || skinned->GetModel() == nullptr) {
        _errors.emplace_back("no skinned mesh among the children");
        LogError(_errors.back());
        return false;
    }
    std::vector<VatClipRequest> requests;
    for (const ClipInfo& info : ClipsInfos) {
        requests.push_back({info.Clip, info.Looping});
    }
    VatBakeSettings settings;
    settings.SamplingInterval = SamplingInterval;
    settings.PackTightly = PackTightly;
    settings.DebugLog = DebugLog;
    // Device textures in clip order, made by whichever writer ran.
    std::vector<std::shared_ptr<const Engine::VatClipTextures>> device;
    // The tests run left to right: without a program the device is not touched, and support is
    // asked for only once MakeCurrent succeeded. The answer is kept because it also decides below
    // where each result's device textures come from.
    const bool onGpu =
        InfoTexGen != nullptr && Engine::Gpu::MakeCurrent() && Engine::Gpu::ComputeSupported();
    // Stays empty on the CPU path and is passed on like that.
    VatTextureWriter writer;
    if (onGpu) {
        writer = [&](const Engine::VatLayout& layout, std::span<const Engine::VertInfo> records,
                     Engine::VatTextures& out, std::string* error) {
            auto textures = std::make_shared<Engine::VatClipTextures>(
                Engine::WriteVatTexturesOnGpu(*InfoTexGen, layout, records, &out, error));
            // A null Position marks a failed write. Nothing is added to device then, so a refused
            // clip leaves no gap in it.
            if (textures->Position == nullptr) {
                return false;
            }
            device.push_back(std::move(textures));
            return true;
        };
    }
    const VatBakeResult result =
        BakeVatClips(*skinned->GetModel(), GetGameObject().Name(), requests, settings, writer);
    _errors = result.Errors;
    for (const std::string& error : _errors) {
        LogError(error);
    }
    for (size_t i = 0; i < result.Clips.size(); ++i) {
        Baked baked{result.Clips[i], nullptr};
        if (onGpu) {
            // Matched by index: this relies on each kept clip having had one successful writer
            // call, in the same order.
            baked.Device = device[i];
        } else {
            // Uploaded by the first renderer that draws it.
            auto clip = std::make_shared<Engine::VatClipTextures>();
            clip->Layout = baked.Clip.Layout;
            // The texels get a shared copy of their own, so they can outlive this result.
            clip->Texels = std::make_shared<const Engine::VatTextures>(baked.Clip.Textures);
            baked.Device = std::move(clip);
        }
        _results.push_back(std::move(baked));
    }
    return !_results.empty();
}

void VATTextureBaker::Reset() {
    const auto* animator = GetGameObject().GetComponentInChildren<Engine::Animator>();
    if (animator == nullptr) {
        return;
    }
    ClipsInfos.clear();
    for (const Engine::Animator::State& state : animator->States()) {
        // Clips are compared by pointer, so states playing A, B, A give the two entries A and B.
        const bool seen = std::any_of(ClipsInfos.begin(), ClipsInfos.end(),
                                      [&](const ClipInfo& c) { return c.Clip == state.Clip; });
        if (!seen) {
            ClipsInfos.push_back({state.Clip, true});
        }
    }
}

void VATOffsetSetter::Awake() {
    if (auto* renderer = GetComponent<Engine::VatRenderer>()) {
        _props = &renderer->PropertyBlock();
    } else {
        LogError("no VatRenderer on this object");
    }
}

void VATOffsetSetter::OnEnable() {
    switch (BehaviourOnEnabling) {
        case OnEnableBehaviour::SetRandomOffset:
            SetRandomOffset();
            break;
        case OnEnableBehaviour::SetCurrentTime:
            SetCurrentTime();
            break;
        case OnEnableBehaviour::None:
            break;
    }
}

void VATOffsetSetter::SetRandomOffset() {
    Apply(Engine::Random::Value() * 3.0f);
}

void VATOffsetSetter::SetCurrentTime() {
    Apply(static_cast<float>(Engine::Time::TimeSinceStart()));
}

void VATOffsetSetter::Apply(float offset) {
    if (_props != nullptr) {
        _props->SetFloat("_Offset", offset);
    }
}

float VATOffsetSetter::Offset() const {
    return _props != nullptr ? _props->GetFloat("_Offset") : 0.0f;
}

}  // namespace Veltra::Utilities
