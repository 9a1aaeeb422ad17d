// MeshRenderer: draws a mesh with the standard lit look, one material per sub-mesh, and an
// optional property block of this renderer's own values.
#pragma once

#include <memory>
#include <vector>

#include "engine/render3d/material_property_block.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {

class Material;
class Mesh;

class MeshRenderer final : public Renderer3D {
    ENGINE_TYPE(Engine::MeshRenderer, Renderer3D)
public:
    MeshRenderer();

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // Material i draws sub-mesh i; the last one draws any sub-meshes beyond. Never empty.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    const std::shared_ptr<Material>& SharedMaterial() const { return _materials.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The white lit material renderers start with.
    static const std::shared_ptr<Material>& DefaultMaterial();

    // Values laid over the materials for this renderer only.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return _block; }

    // Transparent when the first material's "_Color" is not opaque.
    Queue RenderQueue() const override;
    glm::vec3 SortPoint() const override;
    void Draw(Pass3D& pass) const override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<std::shared_ptr<Material>> _materials;
    MaterialPropertyBlock _block;
};

}  // namespace Engine
