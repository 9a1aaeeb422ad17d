// Model: placing the node hierarchy in a scene.
#include "engine/render3d/model.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"

namespace Engine {
namespace {
// Turns a loaded model's node tree into scene objects. Instantiate makes one object for the model,
// then Place recurses from each root index, handing its own transform down as the parent of the
// next level. Position, rotation and scale are set as local values, so the hierarchy composes
// them. Indices are not checked here: they must fall inside the model's arrays, and the child
// lists must form no cycle.
void Place(const Model& model, int index, Transform& parent) {
    const Model::Node& node = model.Nodes[static_cast<size_t>(index)];
    GameObject& go = GameObject::Create(node.Name, &parent);
    Transform& t = go.GetTransform();
    t.SetLocalPosition(node.Position);
    t.SetLocalRotation(node.Rotation);
    t.SetLocalScale(node.Scale);
    if (node.MeshIndex >= 0) {
        const Model::MeshEntry& entry = model.Meshes[static_cast<size_t>(node.MeshIndex)];
        auto& renderer = go.AddComponent<MeshRenderer>();
        renderer.SetMesh(entry.Geometry);
        std::vector<std::shared_ptr<Material>> materials;
        for (int m : entry.Materials) {
            // A negative index still pushes an entry, which keeps the list in step with the
            // sub-meshes: {2, -1} gives material 2, then the default.
            materials.push_back(m >= 0 ? model.Materials[static_cast<size_t>(m)]
                                       : MeshRenderer::DefaultMaterial());
        }
        renderer.SetSharedMaterials(std::move(materials));
    }
    for (int child : node.Children) {
        Place(model, child, t);
    }
}
}  // namespace

GameObject& Model::Instantiate(Transform* parent) const {
    GameObject& root = GameObject::Create(Name, parent);
    for (int index : Roots) {
        Place(*this, index, root.GetTransform());
    }
    return root;
}

}  // namespace Engine
