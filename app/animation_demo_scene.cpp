// The animation demonstration: the mannequin cross-fades from state to state every few seconds,
// its face following its head; the crowd variant's "Running" clip is baked at load and played
// by 200 copies, each with its own offset, running across the floor and coming round again.
#include "app/animation_demo_scene.h"

#include <array>
#include <filesystem>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skinned_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/sprite_renderer_3d.h"
#include "engine/render3d/vat_gpu.h"
#include "engine/render3d/vat_renderer.h"
#include "game/utilities/baked_crowd.h"
#include "game/utilities/follow_node.h"
#include "game/utilities/vat_texture_baker.h"

namespace Veltra::App {
namespace {
using namespace Engine;

// The mannequin's states in the order the demo shows them.
constexpr std::array<const char*, 12> kCycle = {
    "Breathing Idle",      "Running",       "Rifle Idle",       "Rifle Run",
    "Hit Reaction Idle",   "Chicken Dance", "Ymca Dance",       "Samba Dancing",
    "Hit On Side Of Body", "Rejected",      "Hit Reaction Run", "Sweep Fall"};

class StateCycler final : public Behaviour {
    ENGINE_TYPE(Veltra::App::StateCycler, Behaviour)
public:
    Animator* Anim = nullptr;
    float SecondsPerState = 2.5f;
    float FadeSeconds = 0.25f;

protected:
    void Update() override {
        _elapsed += static_cast<float>(Time::DeltaTime());
        if (_elapsed < SecondsPerState || Anim == nullptr) {
            return;
        }
        _elapsed = 0.0f;
        _next = (_next + 1) % kCycle.size();
        Anim->CrossFadeInFixedTime(kCycle[_next], FadeSeconds);
    }

private:
    float _elapsed = 0.0f;
    size_t _next = 0;
};

// Runs along +x at a steady speed and comes round again.
class Runner final : public Behaviour {
    ENGINE_TYPE(Veltra::App::Runner, Behaviour)
public:
    float Speed = 3.2f;
    float FromX = -13.0f;
    float ToX = 13.0f;

protected:
    void Update() override {
        glm::vec3 p = GetTransform().LocalPosition();
        p.x += Speed * static_cast<float>(Time::DeltaTime());
        if (p.x > ToX) {
            p.x = FromX + (p.x - ToX);
        }
        GetTransform().SetLocalPosition(p);
    }
};

// Bakes the crowd's clip again on the compute program once the 3-D view has a context (the
// first bake, on the CPU, made the scene drawable before that), and hands it to every copy.
class CrowdClip final : public Behaviour {
    ENGINE_TYPE(Veltra::App::CrowdClip, Behaviour)
public:
    Utilities::VATTextureBaker* Baker = nullptr;
    // The copies, all of them objects of this scene that live as long as it does.
    std::vector<VatRenderer*> Renderers;

protected:
    void Update() override {
        if (Baker == nullptr || !Gpu::Available()) {
            return;
        }
        std::string error;
        if (Gpu::MakeCurrent()) {
            Baker->InfoTexGen = CompileVatCompute(&error);
        }
        if (Baker->InfoTexGen == nullptr) {  // the CPU bake stays
            Baker = nullptr;
            SetEnabled(false);
            return;
        }
        const bool baked = Baker->Bake() && Baker->Results().front().Device != nullptr;
        if (!baked) {
            Log::Error("AnimationDemo: the crowd's clip did not bake");
        } else {
            Log::Info("AnimationDemo: the crowd's clip was baked again on the compute program");
            for (VatRenderer* renderer : Renderers) {
                renderer->SetClip(Baker->Results().front().Device);
            }
        }
        Baker = nullptr;
        SetEnabled(false);
    }
};

std::shared_ptr<Material> Lit(Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->SetMainColor(color);
    return material;
}

void Build(const std::filesystem::path& models) {
    RenderSettings::SetAmbientLight(Color(0.45f, 0.46f, 0.5f));
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 3.4f, -9.0f});
    cameraObject.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -2.2f, 9.0f)), {0.0f, 1.0f, 0.0f}));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(50.0f);
    camera.SetBackgroundColor(Color::Hex(0xa9cde6));
    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f)), {0.0f, 1.0f, 0.0f}));
    auto& light = sun.AddComponent<Light>();
    light.SetIntensity(1.0f);
    GameObject& floor = GameObject::Create("Floor");
    floor.GetTransform().SetLocalPosition({0.0f, 0.0f, 8.0f});
    auto& floorRenderer = floor.AddComponent<MeshRenderer>();
    floorRenderer.SetMesh(Mesh::Plane({40.0f, 40.0f}, 8));
    floorRenderer.SetSharedMaterial(Lit(Color::Hex(0x7da565)));

    const SkinnedModelLoad hero = LoadSkinnedModel((models / "mannequin.gltf").string());
    const SkinnedModelLoad crowd = LoadSkinnedModel((models / "mannequin_crowd.gltf").string());
    if (!hero.Model || !crowd.Model) {
        Log::Error("AnimationDemo: " + (hero.Model ? crowd.Error : hero.Error));
        return;
    }
    const auto white = Lit(Color(1.0f, 1.0f, 1.0f));

    // The mannequin, facing the camera.
    GameObject& mannequin = GameObject::Create("Mannequin");
    mannequin.GetTransform().SetLocalPosition({0.0f, 0.0f, -2.5f});
    mannequin.GetTransform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    auto& animator = mannequin.AddComponent<Animator>();
    animator.SetSkeleton(hero.Model->Bones);
    animator.AddStates(hero.Model->Clips);
    animator.Play(kCycle[0]);
    auto& skinned = mannequin.AddComponent<SkinnedMeshRenderer>();
    skinned.SetModel(hero.Model);
    skinned.SetAnimator(&animator);
    skinned.SetSharedMaterial(white);
    mannequin.AddComponent<StateCycler>().Anim = &animator;
    if (auto face = Sprite::Load((models / "faces" / "face_idle.png").string(), 256.0f)) {
        GameObject& faceObject = GameObject::Create("Face");
        faceObject.AddComponent<SpriteRenderer3D>().SetSprite(face);
        auto& follow = faceObject.AddComponent<Utilities::FollowNode>();
        follow.Anim = &animator;
        follow.Root = &mannequin.GetTransform();
        follow.Node = hero.Model->Bones->FindNode("Head");
        follow.Offset = {0.0f, 0.11f, 0.112f};
    }

    // The crowd: 200 copies of the crowd variant playing its "Running" clip, baked from a hidden
    // copy once the 3-D view has its context (on the compute program where the device has one).
    Utilities::BakedCrowd baked;
    constexpr const char* kClips[] = {"Running"};
    if (!Utilities::BakeCrowd(baked, "Crowd", crowd.Model, kClips)) {
        Log::Error("AnimationDemo: the crowd's clip did not bake");
        return;
    }
    auto& crowdClip = baked.Source->AddComponent<CrowdClip>();
    crowdClip.Baker = baked.Baker;
    constexpr int kColumns = 20;
    constexpr int kRows = 10;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const float stagger = static_cast<float>(row % 2) * 0.65f;
            auto& vat = Utilities::AddCrowdCopy(
                baked, "Running",
                {-13.0f + 1.3f * static_cast<float>(column) + stagger, 0.0f,
                 2.0f + 1.6f * static_cast<float>(row)},
                glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)), white, 0.0f);
            crowdClip.Renderers.push_back(&vat);
            GameObject& runner = vat.GetGameObject();
            runner.AddComponent<Utilities::VATOffsetSetter>();
            runner.AddComponent<Runner>().Speed = 3.0f + 0.05f * static_cast<float>(row % 4);
        }
    }
}

}  // namespace

void RegisterAnimationDemoScene(const std::string& modelsDir) {
    SceneManager::RegisterScene(kAnimationDemoScene,
                                [dir = std::filesystem::path(modelsDir)](Scene&) { Build(dir); });
}

}  // namespace Veltra::App
