// VatRenderer: plays a baked clip on a plain mesh by reading its vertex animation textures in
// the vertex shader, lit like the standard look. The clip's time is the game time times
// "_TimeScale" (default 1) plus "_Offset" (both from the property block, so copies differ);
// looping clips wrap, the others hold their last frame. Between frames the shader blends.
#pragma once

#include <memory>

#include "engine/render3d/material_property_block.h"
#include "engine/render3d/renderer3d.h"
#include "engine/render3d/vat_gpu.h"

namespace Engine {

class Material;
class Mesh;

class VatRenderer final : public Renderer3D {
    ENGINE_TYPE(Engine::VatRenderer, Renderer3D)
public:
    VatRenderer();

    // The mesh the clip was baked from (its vertex order); only uvs, colours and indices are used.
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetClip(std::shared_ptr<const VatClipTextures> clip) { _clip = std::move(clip); }
    const std::shared_ptr<const VatClipTextures>& GetClip() const { return _clip; }

    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    MaterialPropertyBlock& PropertyBlock() { return _block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }

    glm::vec3 SortPoint() const override;
    void Draw(Pass3D& pass) const override;
    // Copies of one mesh, clip and material whose blocks hold nothing but "_Offset" and
    // "_TimeScale" are drawn together, in one instanced call.
    bool Groups() const override;
    bool DrawsWith(const Renderer3D& other) const override;
    void DrawGroup(Pass3D& pass, std::span<const Renderer3D* const> group) const override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<const VatClipTextures> _clip;
    std::shared_ptr<Material> _material;
    MaterialPropertyBlock _block;
};

}  // namespace Engine
