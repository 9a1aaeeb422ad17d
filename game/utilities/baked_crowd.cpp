// The crowd's bake and its copies.
#include "game/utilities/baked_crowd.h"

#include <algorithm>

#include "engine/animation/skinned_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/vat_renderer.h"
#include "game/utilities/vat_texture_baker.h"

namespace Veltra::Utilities {

// Searches the baked results by name and shares ownership of the textures found. Null means that
// nothing has been baked yet or that no result has this name.
std::shared_ptr<const Engine::VatClipTextures> BakedCrowd::Clip(const std::string& name) const {
    if (Baker == nullptr) {
        return nullptr;
    }
    for (const VATTextureBaker::Baked& baked : Baker->Results()) {
        if (baked.Clip.ClipName == name) {
            return baked.Device;
        }
    }
    return nullptr;
}

// All clip names are checked before any object is created, so a missing model or clip returns
// false with no source object made. `crowd` is written only after the bake has succeeded, so a
// failure leaves it as it was.
bool BakeCrowd(BakedCrowd& crowd, const std::string& name,
               const std::shared_ptr<const Engine::SkinnedModel>& model,
               std::span<const char* const> clips) {
    if (model == nullptr) {
        Engine::Log::Error("The crowd '" + name + "' has no model to bake");
        return false;
    }
    std::vector<ClipInfo> infos;
    for (const char* clip : clips) {
        const auto found = std::find_if(model->Clips.begin(), model->Clips.end(),
                                        [clip](const auto& c) { return c->Name == clip; });
        if (found == model->Clips.end()) {
            Engine::Log::Error("The crowd '" + name + "': the model has no clip \"" + clip + "\"");
            return false;
        }
        infos.push_back({*found, true});
    }
    Engine::GameObject& source = Engine::GameObject::Create(name);
    auto& renderer = source.AddComponent<Engine::SkinnedMeshRenderer>();
    renderer.SetModel(model);
    // The source exists to feed the baker; with its renderer off, it is not drawn beside the
    // copies.
    renderer.SetEnabled(false);
    auto& baker = source.AddComponent<VATTextureBaker>();
    baker.ClipsInfos = std::move(infos);
    if (!baker.Bake()) {
        return false;  // the baker said why
    }
    crowd.Source = &source;
    crowd.Baker = &baker;
    crowd.Mesh = Engine::MakeBindPoseMesh(*model);
    return true;
}

// Call this after BakeCrowd has succeeded, since the mesh and the textures come from `crowd`. A
// clip name that was not baked is not reported here: Clip() returns null and that null is passed
// to the renderer.
Engine::VatRenderer& AddCrowdCopy(BakedCrowd& crowd, const std::string& clip, glm::vec3 at,
                                  glm::quat rotation, std::shared_ptr<Engine::Material> material,
                                  float offset, Engine::Transform* parent) {
    Engine::GameObject& go = Engine::GameObject::Create(clip, parent);
    go.GetTransform().SetPosition(at);
    go.GetTransform().SetRotation(rotation);
    auto& vat = go.AddComponent<Engine::VatRenderer>();
    vat.SetMesh(crowd.Mesh);
    vat.SetSharedMaterial(std::move(material));
    vat.SetClip(crowd.Clip(clip));
    // The offset goes into this copy's property block, so copies can share one material and still
    // differ in `_Offset`.
    vat.PropertyBlock().SetFloat("_Offset", offset);
    crowd.Copies.push_back(&vat);
    return vat;
}

}  // namespace Veltra::Utilities
