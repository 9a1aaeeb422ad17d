// BakedCrowd: many copies of a skinned model, each drawn by an Engine::VatRenderer from clips
// baked once (on the CPU, uploaded when first drawn) by a VATTextureBaker on a hidden source copy.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class GameObject;
class Material;
class Mesh;
class Transform;
class VatRenderer;
struct SkinnedModel;
struct VatClipTextures;
}  // namespace Engine

namespace Veltra::Utilities {

class VATTextureBaker;

struct BakedCrowd {
    Engine::GameObject* Source = nullptr;  // hidden: the skinned copy the clips are baked from
    VATTextureBaker* Baker = nullptr;
    std::shared_ptr<Engine::Mesh> Mesh;  // the bind pose every copy draws
    std::vector<Engine::VatRenderer*> Copies;

    // The baked clip of that name; null when it was not baked.
    std::shared_ptr<const Engine::VatClipTextures> Clip(const std::string& name) const;
};

// Bakes the named clips of `model` on a hidden object `name`. False, with an error, when the
// model lacks one of them or none bakes.
bool BakeCrowd(BakedCrowd& crowd, const std::string& name,
               const std::shared_ptr<const Engine::SkinnedModel>& model,
               std::span<const char* const> clips);
// A copy playing `clip` from `offset` seconds into it, at `at` turned by `rotation`.
Engine::VatRenderer& AddCrowdCopy(BakedCrowd& crowd, const std::string& clip, glm::vec3 at,
                                  glm::quat rotation, std::shared_ptr<Engine::Material> material,
                                  float offset, Engine::Transform* parent = nullptr);

}  // namespace Veltra::Utilities
