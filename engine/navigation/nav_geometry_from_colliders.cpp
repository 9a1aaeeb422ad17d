// Boxes and meshes of a level's static colliders, gathered depth first.
#include "engine/navigation/nav_geometry_from_colliders.h"

#include <glm/mat4x4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace Engine {
namespace {

// Walks a transform tree depth first and appends world-space triangles to one NavGeometry, passed
// by reference through the recursion and returned by StaticGeometryFromColliders. An inactive
// object ends its whole branch, while a collider that fails a filter is skipped alone and its
// children are still visited. Boxes go through AddBox; meshes are copied vertex by vertex.
void Gather(const Transform& t, LayerMask mask, NavGeometry& geometry) {
    const GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (const auto& component : object.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider == nullptr || !collider->Enabled() || collider->IsTrigger() ||
            !mask.Contains(collider->Layer())) {
            continue;
        }
        if (const Rigidbody* body = collider->AttachedRigidbody();
            body != nullptr && body->Enabled()) {
            continue;  // moved by physics or by its owner: not level geometry
        }
        if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
            const glm::vec3 scale = t.LossyScale();
            // AddBox wants half extents, so the full size is halved. The absolute scale keeps them
            // positive under mirroring: size (2, 1, 4) at scale (-3, 1, 1) gives (3, 0.5, 2), and
            // the faces still wind outward.
            geometry.AddBox(t.TransformPoint(box->Center()), 0.5f * box->Size() * glm::abs(scale),
                            t.Rotation());
        } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(collider)) {
            const glm::mat4 world = t.LocalToWorldMatrix();
            // Read before the vertices are appended, because mesh indices count from the mesh's
            // own zero: after one box, base is 8 and index 2 becomes 10.
            const int base = static_cast<int>(geometry.Vertices.size());
            for (const glm::vec3& v : mesh->Vertices()) {
                geometry.Vertices.push_back(glm::vec3(world * glm::vec4(v + mesh->Center(), 1.0f)));
            }
            for (uint32_t index : mesh->Indices()) {
                geometry.Indices.push_back(base + static_cast<int>(index));
            }
        }
    }
    for (int i = 0; i < t.ChildCount(); ++i) {
        Gather(t.GetChild(i), mask, geometry);
    }
}

}  // namespace

NavGeometry StaticGeometryFromColliders(const Transform& root, LayerMask mask) {
    NavGeometry geometry;
    Gather(root, mask, geometry);
    return geometry;
}

}  // namespace Engine
