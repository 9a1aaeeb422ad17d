// A small arena for the character kit's combat: the pool manager, a systems object, and builders
// for characters, walls and bullets on the 3-D physics. No drawing.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/app_managers/m_pool.h"
#include "game/components/kit/shooting_components.h"

namespace CombatTest {

using namespace Engine;
using namespace Veltra::Components;

// Sets up a combat arena whose pooled bullets and effects report how often they were enabled.
// Member initialisers make the pool, its manager and a Systems object that stays inactive; a
// derived fixture adds its systems to that object, and Start then switches them on together.
// BulletTemplate and Counted register templates whose builders keep the address of the fixture's
// counters, so spawning from the pool raises numbers a test can read. Those templates sit in a
// registry outside the fixture, which is why the destructor empties it.
constexpr int kWallLayer = 8;
constexpr int kCharacterLayer = 9;
constexpr int kBulletLayer = 10;

// Counts how often its object is enabled, i.e. spawned from the pool.
class SpawnCounter final : public Behaviour {
    ENGINE_TYPE(CombatTest::SpawnCounter, Behaviour)
public:
    // Borrowed pointer into the fixture. While it is null an enable is simply not counted, so a
    // builder may add the component first and set the pointer afterwards.
    int* Count = nullptr;

protected:
    void OnEnable() override {
        if (Count != nullptr) {
            ++*Count;
        }
    }
};

struct CombatFixture : ::testing::Test {
    // The registered builders hold the fixture's address. Left in the registry, a template would
    // be found by name in the next test and count into a destroyed fixture.
    ~CombatFixture() override { Templates::Clear(); }

    void Start() {
        systems->SetActive(true);
        runtime.RunFrames(2);
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame: 0.2 gives 12.5 and so 12 frames, and a product a hair under a whole number loses
    // none.
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

    // A character standing at `at` (its feet), with a capsule, a target group and health.
    GameObject& Character(const std::string& name, glm::vec3 at, int group) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.35f);
        capsule.SetHeight(2.0f);
        // Half the height of 2 above the origin, so the capsule spans y = 0 to 2 and the object's
        // position is at the feet.
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        capsule.SetLayer(kCharacterLayer);
        go.AddComponent<CShootingTarget>().GroupIndex = group;
        go.AddComponent<CBulletHittable>();
        go.AddComponent<CHealth>();
        return go;
    }
    GameObject& Wall(glm::vec3 at, glm::vec3 size) {
        GameObject& go = GameObject::Create("wall");
        go.GetTransform().SetPosition(at);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetLayer(kWallLayer);
        return go;
    }
    // Bullets: a small trigger sphere on a body without gravity, a view part, walls stop them.
    const Template& BulletTemplate() {
        const Template* disappear = &Counted("Disappear", disappearEffects);
        const Template* hitFx = &Counted("HitFx", hitEffects);
        const Template* targetFx = &Counted("HitTargetFx", targetEffects);
        // The effect pointers are locals and must be copied, because the builder can run after
        // this call has returned. The fixture is captured by address for bulletSpawns.
        return Templates::Register("Bullet", [=, this](GameObject& go) {
            go.AddComponent<Rigidbody>();
            auto& sphere = go.AddComponent<SphereCollider>();
            sphere.SetRadius(0.05f);
            sphere.SetLayer(kBulletLayer);
            // A child of its own, so the visible part can be switched off while the bullet object
            // is still active and waiting to go back to the pool.
            auto& view = GameObject::Create("view", &go.GetTransform());
            auto& bullet = go.AddComponent<CBullet>();
            bullet.SetUpForEditor();
            bullet.ViewPart = &view;
            bullet.WallsLM = LayerMask::Of({kWallLayer});
            bullet.DisappearFxPrefab = disappear;
            bullet.HitFxPrefab = hitFx;
            bullet.HitTargetFxPrefab = targetFx;
            go.AddComponent<SpawnCounter>().Count = &bulletSpawns;
        });
    }
    const Template& Counted(const std::string& name, int& counter) {
        // A known name returns the template it already has, along with the counter from the first
        // call; a different counter passed later under that name is ignored.
        if (const Template* t = Templates::Find(name)) {
            return *t;
        }
        return Templates::Register(
            name, [&counter](GameObject& go) { go.AddComponent<SpawnCounter>().Count = &counter; });
    }
    // Every bullet out of the pool now.
    static std::vector<CBullet*> LiveBullets() {
        // Copied into a separate vector in the component list's order, so the caller holds a
        // snapshot.
        std::vector<CBullet*> out;
        for (CBullet* b : CBullet::GetAllComponents()) {
            out.push_back(b);
        }
        return out;
    }

    // Declared first so that it exists before the member initialisers below create their objects,
    // and is destroyed after the other members.
    Runtime runtime;
    LogCapture log;
    TemplatePool& mainPool = GameObject::Create("Pool").AddComponent<TemplatePool>();
    Veltra::AppManagers::MPool& pool =
        GameObject::Create("MPool").AddComponent<Veltra::AppManagers::MPool>(
            &mainPool, std::vector<const Template*>{});
    // Inactive from the start, so systems added by a derived constructor wait for Start.
    GameObject* systems = [] {
        GameObject& go = GameObject::Create("Systems");
        go.SetActive(false);
        return &go;
    }();
    // The counters run on for the whole test; one that loops over cases must set them back to 0
    // itself.
    int bulletSpawns = 0;
    int disappearEffects = 0;
    int hitEffects = 0;
    int targetEffects = 0;
};

}  // namespace CombatTest
