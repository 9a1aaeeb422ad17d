// The arena's world, one function per part.
#include "game/scenes/kit/kit_arena_world.h"

#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_geometry_from_colliders.h"
#include "engine/navigation/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/particle_system.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/pick_up_components.h"
#include "game/scenes/kit/kit_arena_layout.h"

namespace Veltra::Scenes::KitArena {
namespace {

using Engine::Color;
using Engine::GameObject;

// Turns the layout's boxes into a playable world and registers the coin. BuildWorld sets up camera
// and sun, hangs the solids and the finish zone under one Level object, and then builds the
// navigation mesh from the colliders found there, so a solid has to be a child of Level on
// kSolidLayer before that step to count. CoinTemplate stands apart: it registers BuildCoin as the
// recipe for a coin. Each call of Lit makes a new material, so callers keep the result when
// several objects should share it.
std::shared_ptr<Engine::Material> Lit(Color color) {
    auto material = std::make_shared<Engine::Material>("Standard");
    material->SetMainColor(color);
    return material;
}

// The camera gets no position here; the scene attaches a follow camera to it once the player
// exists.
Engine::Camera& AddCameraAndLight() {
    Engine::RenderSettings::SetAmbientLight(Color(0.42f, 0.44f, 0.5f));
    GameObject& cameraObject = GameObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(55.0f);
    camera.SetBackgroundColor(Color::Hex(0x9cc7e4));
    GameObject& sun = GameObject::Create("Sun");
    // The light points down and leans towards +x and +z. The direction is normalized because
    // quatLookAtLH expects a unit vector, and it must not be vertical, or it would line up with
    // the up vector and leave the rotation undefined.
    sun.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f)), {0.0f, 1.0f, 0.0f}));
    auto& light = sun.AddComponent<Engine::Light>();
    light.SetColor(Color(1.0f, 0.96f, 0.9f));
    light.SetIntensity(0.9f);
    return camera;
}

void AddSolids(GameObject& level) {
    // Made once outside the loop, so all four walls share one material and all the blocks another.
    const auto floor = Lit(Color::Hex(0x86b36a));
    const auto wall = Lit(Color::Hex(0xb9a58a));
    const auto block = Lit(Color::Hex(0x7f8ea3));
    const auto& solids = Solids();
    for (size_t i = 0; i < solids.size(); ++i) {
        const Box& box = solids[i];
        // Relies on the order in Solids: index 0 is the floor, 1 to 4 are walls, the rest blocks.
        // The material below is chosen by the same test, so change both together.
        const char* name = i == 0 ? "Floor" : i < 5 ? "Wall" : "Block";
        GameObject& go = GameObject::Create(name, &level.GetTransform());
        go.GetTransform().SetPosition(box.Center);
        auto& renderer = go.AddComponent<Engine::MeshRenderer>();
        // The layout stores half extents while the mesh and the collider take full sizes: the
        // floor's 20, 0.5, 20 becomes 40, 1, 40. Using the same value for both keeps what is seen
        // and what is hit the same.
        renderer.SetMesh(Engine::Mesh::Box(box.HalfExtents * 2.0f));
        renderer.SetSharedMaterial(i == 0 ? floor : i < 5 ? wall : block);
        auto& collider = go.AddComponent<Engine::BoxCollider>();
        collider.SetSize(box.HalfExtents * 2.0f);
        collider.SetLayer(kSolidLayer);
    }
}

// Gold sparks thrown up from one spot.
Engine::ParticleSystem& AddFountain(GameObject& parent, glm::vec3 at) {
    GameObject& go = GameObject::Create("MoneyFountain", &parent.GetTransform());
    go.GetTransform().SetPosition(at);
    auto& ps = go.AddComponent<Engine::ParticleSystem>();
    ps.Main.Duration = 1.0f;
    // The sparks must not start with the scene; the finish zone keeps a pointer to each fountain
    // so that it can be played later.
    ps.Main.PlayOnAwake = false;
    ps.Main.StartLifetime = {0.9f, 1.4f};
    ps.Main.StartSpeed = {5.0f, 7.0f};
    ps.Main.StartSize = {0.25f, 0.4f};
    ps.Main.StartColor = Color::Hex(0xffcf3a);
    ps.Main.GravityModifier = 1.0f;
    ps.Emission.RateOverTime = 50.0f;
    ps.Shape.Angle = 18.0f;
    ps.Shape.Radius = 0.2f;
    ps.UseAutoRandomSeed = false;
    return ps;
}

GameObject& AddFinishZone(GameObject& level) {
    GameObject& zone = GameObject::Create("FinishZone", &level.GetTransform());
    // Raised by its half height of 1.5, so the trigger stands on the floor and spans y 0 to 3,
    // with z from 14.5 to 18.5.
    zone.GetTransform().SetPosition(kFinishCenter + glm::vec3(0.0f, kFinishHalfExtents.y, 0.0f));
    GameObject& pad = GameObject::Create("Pad", &zone.GetTransform());
    // Local to the raised zone: -1.5 + 0.02 puts the pad's centre at y 0.02, and with a thickness
    // of 0.04 it rests on the floor instead of flickering in the same plane.
    pad.GetTransform().SetLocalPosition({0.0f, -kFinishHalfExtents.y + 0.02f, 0.0f});
    auto& padRenderer = pad.AddComponent<Engine::MeshRenderer>();
    padRenderer.SetMesh(
        Engine::Mesh::Box({kFinishHalfExtents.x * 2.0f, 0.04f, kFinishHalfExtents.z * 2.0f}));
    padRenderer.SetSharedMaterial(Lit(Color::Hex(0xf2c230)));
    auto& trigger = zone.AddComponent<Engine::BoxCollider>();
    trigger.SetSize(kFinishHalfExtents * 2.0f);
    trigger.SetIsTrigger(true);
    trigger.SetLayer(kSolidLayer);
    auto& finish = zone.AddComponent<Components::CFinishZone>();
    finish.ZoneCollider = &trigger;
    // One fountain at each side edge, x -3 and 3. AddFountain sets a world position, so the zone's
    // own height is not added and they stand at floor level.
    for (float x : {-kFinishHalfExtents.x, kFinishHalfExtents.x}) {
        finish.MoneyFountainsPS.push_back(
            &AddFountain(zone, kFinishCenter + glm::vec3(x, 0.0f, 0.0f)));
    }
    return zone;
}

void BuildCoin(GameObject& go) {
    auto& renderer = go.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::Mesh::Sphere(0.25f, 16, 10));
    // Static, so however many coins are built they share one material.
    static const auto gold = Lit(Color::Hex(0xffc93c));
    renderer.SetSharedMaterial(gold);
    auto& trigger = go.AddComponent<Engine::SphereCollider>();
    // Wider than the visible ball of 0.25, so a coin is reached slightly before it is touched.
    trigger.SetRadius(0.4f);
    trigger.SetIsTrigger(true);
    trigger.SetLayer(kPickUpLayer);
    go.AddComponent<Components::CDistanceToPlayer>();
    auto& item = go.AddComponent<Components::CPickUpItem>();
    item.ActivationCollider = &trigger;
    item.PoolVariant = true;
    // Dropped where a bot fell, about a shot's range away: the coins come to the player.
    item.PickUpRange = 10.0f;
}

}  // namespace

const Engine::Template& CoinTemplate() {
    // The static reference makes the registration happen on the first call only; later calls
    // return the same template.
    static const Engine::Template& coin = Engine::Templates::Register("KitCoin", BuildCoin);
    return coin;
}

World BuildWorld() {
    World world;
    world.Camera = &AddCameraAndLight();
    world.Level = &GameObject::Create("Level");
    AddSolids(*world.Level);
    world.FinishZone = &AddFinishZone(*world.Level);
    // Added after the solids and the finish zone, because Build below works on the colliders that
    // are under Level at that moment.
    world.Surface = &world.Level->AddComponent<Engine::NavSurface>();
    const std::vector<glm::vec3> seeds = {kPlayerSpawn};
    std::string error;
    if (!world.Surface->Build(
            Engine::StaticGeometryFromColliders(world.Level->GetTransform(),
                                                Engine::LayerMask::Of({kSolidLayer})),
            seeds, Engine::NavMeshSettings{}, error)) {
        // A failed build is only logged. Surface still points to the component, so a caller cannot
        // tell from the World that the mesh is missing.
        Engine::Log::Error("The arena's navigation mesh: " + error);
    }
    return world;
}

}  // namespace Veltra::Scenes::KitArena
