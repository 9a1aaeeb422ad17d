// The kit demonstration scene, built in code: a floor, walls, three red and three blue shooters.
#include "app/kit_demo_scene.h"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template_pool.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/trail_renderer.h"
#include "game/app_managers/m_pool.h"
#include "game/components/kit/shooting_components.h"
#include "game/scenes/kit/health_bar_view.h"
#include "game/systems/kit/es_bullet.h"
#include "game/systems/kit/es_bullet_shooter.h"
#include "game/systems/kit/es_health.h"
#include "game/systems/kit/es_health_bar.h"
#include "game/systems/kit/es_shot_damage.h"
#include "game/systems/kit/es_targeting.h"

namespace Veltra::App {
namespace {
using namespace Engine;
using namespace Veltra::Components;

// The floor is on this layer as well as the walls, and both the bullets' WallsLM and the shooters'
// WallsMask are built from it, so a block moved to another layer drops out of both masks.
constexpr int kWalls = 8;
constexpr int kCharacters = 9;
constexpr int kBullets = 10;

// Makes a new material on each call, so recolouring one object later leaves the others as they
// were.
std::shared_ptr<Material> Lit(Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->SetMainColor(color);
    return material;
}

// `at` is the centre of the block, and the collider and the mesh take the same size, so what is
// seen is what blocks. The floor, 1 high at y = -0.5, has its top at y = 0, where the shooters
// stand.
GameObject& Block(const char* name, glm::vec3 at, glm::vec3 size, Color color, int layer) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(at);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetLayer(layer);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(Mesh::Box(size));
    r.SetSharedMaterial(Lit(color));
    return go;
}

// Static because the shooters keep its address in FirePreset: it has to outlive them, and a change
// to it reaches all six.
const Configs::WeaponPreset& Rifle() {
    static Configs::WeaponPreset preset = [] {
        Configs::WeaponPreset p;
        p.FireInterval = 0.6f;
        p.BulletsVelocity = 24.0f;
        p.BulletDamage = 12.0f;
        p.BulletDespawnTime = 1.5f;
        p.AdditionalBulletsCount = 1;
        p.BetweenBulletsAngle = 4.0f;
        return p;
    }();
    return preset;
}

// Looks the template up first, so that building the scene again in the same process reuses the
// registered one. Shooters keep the address of the result.
const Template& BulletTemplate() {
    if (const Template* t = Templates::Find("KitDemoBullet")) {
        return *t;
    }
    return Templates::Register("KitDemoBullet", [](GameObject& go) {
        go.AddComponent<Rigidbody>();
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.SetRadius(0.08f);
        sphere.SetLayer(kBullets);
        GameObject& view = GameObject::Create("view", &go.GetTransform());
        auto& r = view.AddComponent<MeshRenderer>();
        r.SetMesh(Mesh::Sphere(0.08f, 10, 6));
        r.SetSharedMaterial(Lit(Color::Hex(0xffe27a)));
        auto& trail = go.AddComponent<TrailRenderer>();
        trail.Time = 0.15f;
        trail.StartWidth = 0.08f;
        trail.EndWidth = 0.0f;
        trail.StartColor = Color(1.0f, 0.85f, 0.4f, 0.9f);
        trail.EndColor = Color(1.0f, 0.6f, 0.2f, 0.0f);
        // Comes after the view and the trail, since it is given the addresses of both.
        auto& bullet = go.AddComponent<CBullet>();
        bullet.SetUpForEditor();
        bullet.ViewPart = &view;
        bullet.VisualEffectTrail = &trail;
        bullet.WallsLM = LayerMask::Of({kWalls});
    });
}

// A shooter of `group` aiming at the other team, with a bar over it in `canvas`.
void Shooter(const std::string& name, glm::vec3 at, int group, Color color, Transform& canvas) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(at);
    auto& body = go.AddComponent<Rigidbody>();
    // Keeps a living fighter upright under physics; the death handler below lifts this so that the
    // body can fall.
    body.SetConstraints(FreezeRotation);
    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    // Half the height, which puts the capsule's lower end at the object's origin (0.9 - 1.8 / 2 =
    // 0), on top of the floor. The visible box is raised by the same amount.
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    capsule.SetLayer(kCharacters);
    GameObject& look = GameObject::Create("body", &go.GetTransform());
    look.GetTransform().SetLocalPosition({0.0f, 0.9f, 0.0f});
    auto& mesh = look.AddComponent<MeshRenderer>();
    mesh.SetMesh(Mesh::Box({0.7f, 1.8f, 0.7f}));
    mesh.SetSharedMaterial(Lit(color));
    GameObject& muzzle = GameObject::Create("muzzle", &go.GetTransform());
    muzzle.GetTransform().SetLocalPosition({0.0f, 1.2f, 0.0f});

    go.AddComponent<CShootingTarget>().GroupIndex = group;
    auto& targeting = go.AddComponent<CTargeting>();
    // Works for groups 0 and 1 only: 0 aims at 1, and 1 aims at 0.
    targeting.TargetGroupsIndexes->assign({1 - group});
    // Covers the widest pair at the start: red 0 at x = -3 and blue 2 at x = 4, 10 apart in z, are
    // about 12.2 from each other. At first, then, walls rather than distance decide who can be
    // aimed at.
    targeting.ShootingRange = 14.0f;
    targeting.CheckWalls = true;
    targeting.WallsMask = LayerMask::Of({kWalls});
    auto& gun = go.AddComponent<CBulletShooter>();
    gun.FirePreset = &Rifle();
    // Reads the last character of the name as a digit, so names must end in one: "red 2" waits 0.4
    // + 0.15 * 2 = 0.7 s. Shooters with the same number in both teams get the same delay.
    gun.FirstShotDelay = 0.4f + 0.15f * static_cast<float>(name.back() - '0');
    gun.BulletPrefab = &BulletTemplate();
    gun.BulletSpawnPointT = &muzzle.GetTransform();
    go.AddComponent<CBulletHittable>();
    auto& health = go.AddComponent<CHealth>();

    Scenes::KitArena::AttachHealthBar(health, canvas, name,
                                      group == 0 ? Color::Hex(0xe8483b) : Color::Hex(0x3b8ee8));

    // What this arena does with a death: the fighter stops and topples over.
    Ref<GameObject> self(&go);
    // The handler holds a Ref rather than a pointer, and does nothing once the object is gone. A
    // disabled CTargeting marks a fighter already toppled, so a second Died does not push the body
    // again.
    health.LifetimeDisposables.Add(health.Died.Subscribe([self] {
        GameObject* g = self.Get();
        if (g == nullptr || g->GetComponent<CTargeting>() == nullptr ||
            !g->GetComponent<CTargeting>()->Enabled()) {
            return;
        }
        g->GetComponent<CTargeting>()->Disable();
        g->GetComponent<CShootingTarget>()->Disable();
        auto* rb = g->GetComponent<Rigidbody>();
        // Must precede the torque, which could not turn a body whose rotation is still frozen. The
        // push and the spin both go towards +x.
        rb->SetConstraints(FreezeNone);
        rb->AddForce({0.6f, 1.5f, 0.0f}, ForceMode::VelocityChange);
        rb->AddTorque({0.0f, 0.0f, -4.0f}, ForceMode::VelocityChange);
    }));
}

// The order matters: the pool exists before MPool, the camera before ESHealthBar, and the canvas
// before the shooters, because each is handed to the later one.
void Build() {
    RenderSettings::SetAmbientLight(Color(0.30f, 0.31f, 0.36f));
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 17.0f, -17.0f});
    // From (0, 17, -17) this direction meets the floor at z = -2, a little on the red side of the
    // middle.
    cameraObject.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -17.0f, 15.0f)), {0.0f, 1.0f, 0.0f}));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(50.0f);
    camera.SetBackgroundColor(Color::Hex(0x9cc7e4));
    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f)), {0.0f, 1.0f, 0.0f}));
    sun.AddComponent<Light>().SetIntensity(0.85f);

    GameObject& poolObject = GameObject::Create("Pool");
    auto& templates = poolObject.AddComponent<TemplatePool>();
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<AppManagers::MPool>(&templates, std::vector<const Template*>{});
    GameObject& systems = GameObject::Create("Systems");
    systems.AddComponent<Systems::ESTargeting>();
    systems.AddComponent<Systems::ESBulletShooter>();
    systems.AddComponent<Systems::ESBullet>();
    systems.AddComponent<Systems::ESShotDamage>();
    systems.AddComponent<Systems::ESHealth>();
    systems.AddComponent<Systems::ESHealthBar>().SetCamera(&camera);

    Block("Floor", {0.0f, -0.5f, 0.0f}, {24.0f, 1.0f, 18.0f}, Color::Hex(0x6f9a58), kWalls);
    // Stands between red 0 and blue 0: their line crosses z = 0.5 at x = -2.45, within the wall's
    // -3.2 to -1.2. Red 1 and blue 1 see each other past it, at x = 0.55.
    Block("Wall", {-2.2f, 1.0f, 0.5f}, {2.0f, 2.0f, 0.4f}, Color::Hex(0xb9b2a3), kWalls);
    Block("Wall", {2.6f, 1.0f, -1.0f}, {1.6f, 2.0f, 0.4f}, Color::Hex(0xb9b2a3), kWalls);

    Transform& canvas = Scenes::KitArena::CreateHealthBarCanvas(0);
    const float xs[] = {-3.0f, 0.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        Shooter("red " + std::to_string(i), {xs[i], 0.0f, -5.0f}, 0, Color::Hex(0xd9533b), canvas);
        Shooter("blue " + std::to_string(i), {xs[i] + 1.0f, 0.0f, 5.0f}, 1, Color::Hex(0x3b7dd9),
                canvas);
    }
}

}  // namespace

// Only registers the builder; the objects are made when the scene is loaded.
void RegisterKitDemoScene() {
    SceneManager::RegisterScene(kKitDemoScene, [](Scene&) { Build(); });
}

}  // namespace Veltra::App
