// MeshRenderer: one lit draw per sub-mesh.
#include "engine/render3d/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/pass3d.h"

namespace Engine {

// Draws a mesh through the pass it is given, pairing each sub-mesh with a material. The
// constructor and both setters keep the material list non-empty and free of nulls, falling back on
// one shared default, so RenderQueue and Draw can use it unchecked.
MeshRenderer::MeshRenderer() : _materials{DefaultMaterial()} {}

const std::shared_ptr<Material>& MeshRenderer::DefaultMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Standard");
    return material;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // Dropping nulls moves later materials down: {A, null, B} becomes {A, B}, and sub-mesh 1 is
    // drawn with B.
    std::erase(materials, nullptr);
    _materials = materials.empty() ? std::vector{DefaultMaterial()} : std::move(materials);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _materials = {material != nullptr ? std::move(material) : DefaultMaterial()};
}

// The first material alone decides the queue for all sub-meshes.
Renderer3D::Queue MeshRenderer::RenderQueue() const {
    return _materials.front()->MainColor().a < 1.0f ? Queue::Transparent : Queue::Opaque;
}

glm::vec3 MeshRenderer::SortPoint() const {
    if (_mesh == nullptr) {
        return GetTransform().Position();
    }
    return GetTransform().TransformPoint(_mesh->GetBounds().Center());
}

void MeshRenderer::Draw(Pass3D& pass) const {
    if (_mesh == nullptr || _mesh->Indices.empty()) {
        return;
    }
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    const MaterialPropertyBlock* block = _block.Empty() ? nullptr : &_block;
    for (int i = 0; i < _mesh->SubMeshCount(); ++i) {
        // Sub-meshes beyond the list reuse the last material: with 2 materials, 4 sub-meshes take
        // 0, 1, 1, 1.
        const size_t m = std::min(static_cast<size_t>(i), _materials.size() - 1);
        pass.DrawMesh(*_mesh, i, *_materials[m], block, model);
    }
}

}  // namespace Engine
