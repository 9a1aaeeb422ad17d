// SkinnedMeshRenderer: draws a skinned model in the pose of an animator, skinned on the GPU (up
// to 64 joints, four weights a vertex), with the standard lit look; BakeMesh skins the same pose
// on the CPU into a scratch mesh.
#pragma once

#include <memory>

#include "engine/render3d/material_property_block.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {

class Animator;
class Material;
class Mesh;
struct SkinnedModel;

class SkinnedMeshRenderer final : public Renderer3D {
    ENGINE_TYPE(Engine::SkinnedMeshRenderer, Renderer3D)
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    void SetModel(std::shared_ptr<const SkinnedModel> model);
    const std::shared_ptr<const SkinnedModel>& GetModel() const { return _model; }
    // The animator whose pose the mesh takes, on this object or one of its children (it goes
    // with them). Without one the mesh keeps its bind pose.
    void SetAnimator(const Animator* animator) { _animator = animator; }
    const Animator* GetAnimator() const { return _animator; }

    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return _block; }

    int VertexCount() const;
    // The current pose skinned on the CPU into `scratch`, in this renderer's local space:
    // positions, normals and tangents; uvs, colours and indices copied from the bind pose.
    void BakeMesh(Mesh& scratch) const;

    glm::vec3 SortPoint() const override;
    void Draw(Pass3D& pass) const override;

private:
    std::shared_ptr<const SkinnedModel> _model;
    const Animator* _animator = nullptr;
    std::shared_ptr<Material> _material;
    MaterialPropertyBlock _block;
    std::shared_ptr<Mesh> _bindMesh;           // the bind pose with its joint and weight streams
    mutable const void* _streamsOn = nullptr;  // the device mesh that has them
    mutable uint64_t _streamsGeneration = 0;
};

// The model's bind pose as a plain mesh (no joints or weights).
std::shared_ptr<Mesh> MakeBindPoseMesh(const SkinnedModel& model);

}  // namespace Engine
