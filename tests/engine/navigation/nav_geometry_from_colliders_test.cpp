// A level's static geometry read from its colliders: what counts and where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_geometry_from_colliders.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace {
using namespace Engine;

// Turns the colliders of a small level into navigation geometry and checks which of them were
// taken and where their vertices lie in the world. A scaled box floor and a mesh ramp under it
// must come through, while six other objects placed at x = 30 must leave nothing behind. The
// vertices are reduced to a bounding box, so the checks do not depend on their order, and the same
// geometry is then built into a mesh and queried.
struct Bounds {
    // Starts inside out, so the first vertex replaces both corners; without vertices Min stays
    // above Max.
    glm::vec3 Min{1e9f};
    glm::vec3 Max{-1e9f};
};
Bounds BoundsOf(const NavGeometry& g) {
    Bounds b;
    for (const glm::vec3& v : g.Vertices) {
        b.Min = glm::min(b.Min, v);
        b.Max = glm::max(b.Max, v);
    }
    return b;
}

TEST(StaticGeometry, OnlyEnabledSolidUnmovedCollidersOnTheMaskCount) {
    Runtime runtime;
    GameObject& level = GameObject::Create("Level");
    GameObject& floor = GameObject::Create("Floor", &level.GetTransform());
    floor.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    // Doubles the 10-unit box to 20 units across, hence the bounds of -10 and 10 below; the ramp,
    // being a child, inherits the scale.
    floor.GetTransform().SetLocalScale({2.0f, 1.0f, 2.0f});
    floor.AddComponent<BoxCollider>().SetSize({10.0f, 1.0f, 10.0f});

    const struct {
        const char* Name;
        std::function<void(GameObject&)> Add;
    } ignored[] = {
        {"trigger", [](GameObject& go) { go.AddComponent<BoxCollider>().SetIsTrigger(true); }},
        {"body",
         [](GameObject& go) {
             go.AddComponent<Rigidbody>();
             go.AddComponent<BoxCollider>();
         }},
        {"other layer", [](GameObject& go) { go.AddComponent<BoxCollider>().SetLayer(5); }},
        {"disabled", [](GameObject& go) { go.AddComponent<BoxCollider>().SetEnabled(false); }},
        {"inactive",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>();
             go.SetActive(false);
         }},
        {"sphere", [](GameObject& go) { go.AddComponent<SphereCollider>(); }},
    };
    for (const auto& c : ignored) {
        GameObject& go = GameObject::Create(c.Name, &level.GetTransform());
        go.GetTransform().SetLocalPosition({30.0f, 0.0f, 0.0f});
        c.Add(go);
    }
    // A ramp as a mesh on a rotated child: counted, in world units.
    GameObject& ramp = GameObject::Create("Ramp", &floor.GetTransform());
    ramp.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ramp.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}, {0, 1, 3}, {1, 0, 0}}, {0, 1, 2});

    const NavGeometry geometry =
        StaticGeometryFromColliders(level.GetTransform(), LayerMask::Of({0}));
    // Twelve triangles of the floor's box and one of the ramp, three indices each; an ignored box
    // would add 36 more.
    EXPECT_EQ(geometry.Indices.size(), (12u + 1u) * 3u);
    const Bounds b = BoundsOf(geometry);
    EXPECT_NEAR(b.Min.x, -10.0f, 1e-4f);
    EXPECT_NEAR(b.Max.z, 10.0f, 1e-4f);
    EXPECT_NEAR(b.Min.y, -1.0f, 1e-4f);
    // The ramp's far end (0, 1, 3) lies along +x after the turn, and half a unit up as its
    // parent's centre is: (6, 0.5, 0), the parent's x scale doubling it.
    const auto far = std::find_if(geometry.Vertices.begin(), geometry.Vertices.end(),
                                  [](const glm::vec3& v) { return v.y > 0.4f; });
    // The floor's top is at 0 and the ramp's other two corners at -0.5, so just the far end passes
    // 0.4.
    ASSERT_NE(far, geometry.Vertices.end());
    EXPECT_NEAR(far->x, 6.0f, 1e-4f);
    EXPECT_NEAR(far->y, 0.5f, 1e-4f);

    std::string error;
    const auto mesh = NavMesh::Build(geometry, {}, NavMeshSettings{}, error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_TRUE(mesh->NearestPoint({5.0f, 0.0f, 5.0f}, 0.5f).has_value());
    // The ignored objects stood here, 20 units beyond the floor's edge, so the floor cannot answer
    // for them.
    EXPECT_FALSE(mesh->NearestPoint({30.0f, 0.5f, 0.0f}, 1.0f).has_value());
}

}  // namespace
