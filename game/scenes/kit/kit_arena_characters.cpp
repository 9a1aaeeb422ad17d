// The arena's player and bots, and the systems they run on.
#include "game/scenes/kit/kit_arena_characters.h"

#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skinned_mesh_data.h"
#include "engine/animation/skinned_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_3d.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/skinned_mesh_renderer.h"
#include "engine/render3d/sprite_renderer_3d.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/arena_components.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/shooting_components.h"
#include "game/configs/kit/weapon_preset.h"
#include "game/scenes/kit/character_ragdoll_builder.h"
#include "game/scenes/kit/health_bar_view.h"
#include "game/scenes/kit/kit_arena_layout.h"
#include "game/scenes/kit/kit_arena_world.h"
#include "game/systems/kit/es_arena_bots.h"
#include "game/systems/kit/es_arena_hit_push.h"
#include "game/systems/kit/es_arena_player.h"
#include "game/systems/kit/es_bullet.h"
#include "game/systems/kit/es_bullet_shooter.h"
#include "game/systems/kit/es_character_face.h"
#include "game/systems/kit/es_character_movement.h"
#include "game/systems/kit/es_character_ragdoll.h"
#include "game/systems/kit/es_character_view.h"
#include "game/systems/kit/es_health.h"
#include "game/systems/kit/es_health_bar.h"
#include "game/systems/kit/es_shot_damage.h"
#include "game/systems/kit/es_targeting.h"
#include "game/utilities/follow_node.h"

namespace Veltra::Scenes::KitArena {
namespace {

using namespace Components;
using Engine::GameObject;

// Built once, on the first call, and kept for the rest of the program: the shooter stores the
// address of this preset, so it must not be a temporary or a local.
const Configs::WeaponPreset& PlayerRifle() {
    static const Configs::WeaponPreset rifle = [] {
        Configs::WeaponPreset p;
        p.FireInterval = 0.5f;
        p.BulletsVelocity = 30.0f;
        p.BulletDamage = 10.0f;
        // Speed times lifetime bounds a bullet's flight: 30 * 1 = 30 units, well past the player's
        // ShootingRange of 9. Shortening either value must keep the product above that range, or
        // shots die before their target.
        p.BulletDespawnTime = 1.0f;
        return p;
    }();
    return rifle;
}

const Configs::WeaponPreset& BotRifle() {
    static const Configs::WeaponPreset rifle = [] {
        Configs::WeaponPreset p;
        p.FireInterval = 0.8f;
        p.BulletsVelocity = 18.0f;
        p.BulletDamage = 6.0f;
        p.BulletDespawnTime = 1.2f;
        return p;
    }();
    return rifle;
}

// Each call makes a new material, so changing one leaves the others alone. A caller that wants to
// share one has to keep the result, as the bullet's view does.
std::shared_ptr<Engine::Material> Lit(Engine::Color color) {
    auto material = std::make_shared<Engine::Material>("Standard");
    material->SetMainColor(color);
    return material;
}

// Character asks for this once per character, and the static reference keeps "KitBullet" from
// being registered again each time.
const Engine::Template& BulletTemplate() {
    static const Engine::Template& bullet =
        Engine::Templates::Register("KitBullet", [](GameObject& go) {
            go.AddComponent<Engine::Rigidbody>();
            auto& sphere = go.AddComponent<Engine::SphereCollider>();
            // A little larger than the drawn sphere of 0.09, so the visible ball lies wholly
            // inside its collider.
            sphere.SetRadius(0.1f);
            sphere.SetLayer(kBulletLayer);
            GameObject& view = GameObject::Create("View", &go.GetTransform());
            auto& renderer = view.AddComponent<Engine::MeshRenderer>();
            renderer.SetMesh(Engine::Mesh::Sphere(0.09f, 8, 6));
            // Static inside the builder, so however often it runs, the bullets share one material.
            static const auto hot = Lit(Engine::Color::Hex(0xffe27a));
            renderer.SetSharedMaterial(hot);
            auto& b = go.AddComponent<CBullet>();
            // Called before the fields below are set, so that their values stand whatever it fills
            // in.
            b.SetUpForEditor();
            b.ViewPart = &view;
            b.WallsLM = Engine::LayerMask::Of({kSolidLayer});
        });
    return bullet;
}

// Loaded once for the player and once for all the bots, then passed to Character by reference.
// Model is null when the file did not load, and Faces lacks any expression whose image did not, so
// users of a Look must allow for both.
struct Look {
    std::shared_ptr<const Engine::SkinnedModel> Model;
    FaceSpritesDictionary Faces;
};

// The model with its shirt in another colour. The mannequin's shirt is its only blue part;
// a tint could only darken it, never turn it another hue.
std::shared_ptr<const Engine::SkinnedModel> WithShirt(const Engine::SkinnedModel& model,
                                                      glm::vec4 shirt) {
    // A deep copy of the mesh, since the given model is const and may have other holders; its
    // colours must not change under them.
    auto mesh = std::make_shared<Engine::SkinnedMeshData>(*model.Mesh);
    for (glm::vec4& c : mesh->Colors) {
        // Blue is told by how far it exceeds red: (0.1, 0.2, 0.6) differs by 0.5 and is repainted,
        // while white or grey differs by 0 and stays. The new colour replaces the old one
        // outright, so shading painted into the shirt is lost; alpha is kept.
        if (c.b - c.r > 0.3f) {
            c = glm::vec4(glm::vec3(shirt), c.a);
        }
    }
    // Copies the model's record and then swaps only its mesh, so the bones and clips are those of
    // the source.
    auto recoloured = std::make_shared<Engine::SkinnedModel>(model);
    recoloured->Mesh = std::move(mesh);
    return recoloured;
}

// `shirt`, linear, when the model's own is not wanted.
Look LoadLook(const std::filesystem::path& models, const char* file,
              std::optional<glm::vec4> shirt = std::nullopt) {
    Look look;
    const Engine::SkinnedModelLoad load = Engine::LoadSkinnedModel((models / file).string());
    // Not fatal: Model stays null, the faces are still loaded, and Character builds a body that
    // can be hit and can shoot but is not drawn.
    if (!load.Model) {
        Engine::Log::Error("The arena's characters have no body to draw: " + load.Error);
    }
    look.Model = load.Model;
    // WithShirt dereferences both the model and its mesh without a check, so both are tested here.
    if (shirt && look.Model && look.Model->Mesh) {
        look.Model = WithShirt(*look.Model, *shirt);
    }
    const std::pair<FaceExpression, const char*> faces[] = {
        {FaceExpression::Idle, "face_idle.png"},
        {FaceExpression::Aggressive, "face_aggressive.png"},
        {FaceExpression::Scared, "face_scared.png"},
        {FaceExpression::Dead, "face_dead.png"}};
    // An image that fails to load gets no entry, instead of a null sprite under its expression.
    for (const auto& [expression, name] : faces) {
        if (auto sprite = Engine::Sprite::Load((models / "faces" / name).string(), 256.0f)) {
            look.Faces.InsertOrAssign(expression, std::move(sprite));
        }
    }
    return look;
}

// What a player and a bot share: a capsule on a body, a gun, health, the mannequin's view and
// face, and a ragdoll switch.
GameObject& Character(const std::string& name, glm::vec3 at, const Look& look, int group,
                      Engine::Transform& bars) {
    GameObject& go = GameObject::Create(name);
    // Inactive while it is put together, so that its components do not start half filled.
    // Character returns it in this state; BuildPlayer and BuildBot add their own parts and must
    // activate it last.
    go.SetActive(false);
    // Set before the ragdoll is built further down, because the bones are laid out from where the
    // animator's object stands at that moment.
    go.GetTransform().SetPosition(at);
    auto& body = go.AddComponent<Engine::Rigidbody>();
    // Contacts would otherwise tip the capsule over; turning is left to code that sets the
    // rotation.
    body.SetConstraints(Engine::FreezeRotation);
    auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    // Half the height, so the capsule spans 0 to 1.8 and the object's origin is at the feet. Spawn
    // points are therefore points on the floor.
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    capsule.SetLayer(kCharacterLayer);
    go.AddComponent<CShootingTarget>().GroupIndex = group;
    go.AddComponent<CBulletHittable>();

    GameObject& model = GameObject::Create("Body", &go.GetTransform());
    auto& animator = model.AddComponent<Engine::Animator>();
    // Without a model the animator still exists, since the view and the ragdoll component take its
    // address, but it has no skeleton or clips. The two later checks skip the head follower and
    // the ragdoll bones for the same reason.
    if (look.Model) {
        animator.SetSkeleton(look.Model->Bones);
        animator.AddStates(look.Model->Clips);
        auto& skinned = model.AddComponent<Engine::SkinnedMeshRenderer>();
        skinned.SetModel(look.Model);
        skinned.SetAnimator(&animator);
        // The model's own colours, untinted: a tint multiplies them and only darkens.
        skinned.SetSharedMaterial(Lit(Engine::Color(1.0f, 1.0f, 1.0f)));
    }
    // An empty node: the mannequin is one skinned mesh, but the view takes separate transforms for
    // the lower and upper body.
    GameObject& upper = GameObject::Create("Upper", &model.GetTransform());
    GameObject& face = GameObject::Create("Face", &model.GetTransform());
    face.GetTransform().SetLocalPosition({0.0f, 1.62f, 0.13f});
    face.GetTransform().SetLocalScale(glm::vec3(0.22f));
    if (look.Model) {
        // On the head as it moves, and as it falls with the ragdoll.
        auto& follow = face.AddComponent<Utilities::FollowNode>();
        follow.Anim = &animator;
        follow.Root = &model.GetTransform();
        follow.Node = look.Model->Bones->FindNode("Head");
        follow.Offset = {0.0f, 0.11f, 0.112f};
    }
    auto& faceRenderer = face.AddComponent<Engine::SpriteRenderer3D>();
    // Under the character itself and not under the model, so the shots' starting point keeps its
    // place relative to the character and does not swing with the animation.
    GameObject& muzzle = GameObject::Create("Muzzle", &go.GetTransform());
    muzzle.GetTransform().SetLocalPosition({0.2f, 1.3f, 0.6f});

    auto& view = go.AddComponent<CCharacterView>();
    view.WithGun = true;
    view.Anim = &animator;
    view.BottomBodyTransform = &model.GetTransform();
    view.UpperBodyTransform = &upper.GetTransform();
    auto& characterFace = go.AddComponent<CCharacterFace>();
    characterFace.FaceSprites = look.Faces;
    characterFace.FaceSR = &faceRenderer;
    auto& ragdoll = go.AddComponent<CCharacterRagdoll>();
    ragdoll.Anim = &animator;
    ragdoll.MainRB = &body;
    ragdoll.MainCollider = &capsule;
    // Pushed harder than this, the light limbs fly off at a bullet's hit.
    ragdoll.OnHitForce = 2.5f;
    ragdoll.OnHitForceRadius = 3.0f;
    // The result is not needed: a failure has already been logged by the builder, and the
    // character goes on without bones.
    if (look.Model) {
        BuildCharacterRagdoll(ragdoll, animator, kRagdollLayer);
    }
    auto& shooter = go.AddComponent<CBulletShooter>();
    shooter.BulletSpawnPointT = &muzzle.GetTransform();
    shooter.BulletPrefab = &BulletTemplate();
    // The colour depends on the player's group alone, so any other group gets the red bar.
    // MaxHealth is left to the caller, which sets it before activation.
    AttachHealthBar(
        go.AddComponent<CHealth>(), bars, name,
        group == kPlayerGroup ? Engine::Color::Hex(0x3fb4ff) : Engine::Color::Hex(0xff5a4a));
    return go;
}

GameObject& BuildPlayer(const Look& look, Engine::Transform& bars) {
    GameObject& go = Character("Player", kPlayerSpawn, look, kPlayerGroup, bars);
    go.AddComponent<CPlayer>();
    auto& movement = go.AddComponent<CCharacterMovement>();
    movement.RB = go.GetComponent<Engine::Rigidbody>();
    movement.SetUpForEditor();
    auto& targeting = go.AddComponent<CTargeting>();
    targeting.TargetGroupsIndexes->assign({kBotGroup});
    targeting.ShootingRange = 9.0f;
    targeting.CheckWalls = true;
    // The same layer that bullets treat as walls, so that what blocks the aim also blocks the
    // shot.
    targeting.WallsMask = Engine::LayerMask::Of({kSolidLayer});
    // Dereferenced unchecked, like CHealth below: Character has added both, and removing either
    // there breaks this builder and BuildBot.
    auto& shooter = *go.GetComponent<CBulletShooter>();
    shooter.FirePreset = &PlayerRifle();
    shooter.FirstShotDelay = 0.2f;
    go.GetComponent<CHealth>()->MaxHealth = 200.0f;
    go.AddComponent<CArenaPlayer>();
    go.SetActive(true);
    return go;
}

GameObject& BuildBot(int index, glm::vec3 at, const Look& look, Engine::Transform& bars) {
    GameObject& go = Character("Bot " + std::to_string(index), at, look, kBotGroup, bars);
    // Walked by its agent; the body only follows, so that bullets meet it.
    go.GetComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto& agent = go.AddComponent<Engine::NavAgent>();
    // Radius and height match the capsule made in Character; change them together, or the agent
    // will plan paths that the collider does not fit.
    agent.Params.Radius = 0.4f;
    agent.Params.Height = 1.8f;
    agent.Params.Speed = 2.0f;
    go.AddComponent<CBot>();
    go.AddComponent<CBotBehaviour>();
    go.AddComponent<CDistanceToPlayer>().IgnoreY = true;
    // Handed over once its parameters are set.
    go.AddComponent<CNMAMovement>().TakeAgent(agent);
    auto& targeting = go.AddComponent<CTargeting>();
    targeting.TargetGroupsIndexes->assign({kPlayerGroup});
    targeting.ShootingRange = 7.0f;
    targeting.CheckWalls = true;
    targeting.WallsMask = Engine::LayerMask::Of({kSolidLayer});
    auto& shooter = *go.GetComponent<CBulletShooter>();
    shooter.FirePreset = &BotRifle();
    shooter.FirstShotDelay = 0.8f;
    go.GetComponent<CHealth>()->MaxHealth = 60.0f;
    auto& arena = go.AddComponent<CArenaBot>();
    arena.CoinPrefab = &CoinTemplate();
    arena.Id = index;
    // Facing the player's end of the arena.
    go.GetTransform().SetRotation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
    go.SetActive(true);
    return go;
}

}  // namespace

Characters BuildCharacters(const World&, AppManagers::MWorld& world,
                           const std::filesystem::path& models, int bots) {
    Characters built;
    // Bots are walked by their agents and never give way: touching the player, they walled it
    // in. Characters pass each other; the crowd keeps the bots apart.
    Engine::Physics3D::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer);
    // A ragdoll lies on the ground among the living: nobody trips on it, shots and coins pass.
    for (const int layer : {kCharacterLayer, kPickUpLayer, kBulletLayer}) {
        // The solid layer is not in the list, so this loop leaves fallen bones colliding with the
        // floor and walls.
        Engine::Physics3D::IgnoreLayerCollision(kRagdollLayer, layer);
    }
    const Look player = LoadLook(models, "mannequin.gltf");
    // Bots in red shirts, the player in the mannequin's blue one.
    const Look crowd =
        LoadLook(models, "mannequin_crowd.gltf", glm::vec4(0.75f, 0.09f, 0.06f, 1.0f));
    // Under the windows and over the touch input's canvas, which is at -10.
    Engine::Transform& bars = CreateHealthBarCanvas(-5);
    // The player is built and published in the world before the first bot is activated, so bots
    // never start in a world without it.
    built.Player = &BuildPlayer(player, bars);
    world.Player.SetValue(Engine::Ref<GameObject>(built.Player));
    // Numbering starts at 1, and the same number becomes both the bot's name and its CArenaBot Id:
    // the first is "Bot 1" with Id 1.
    int index = 1;
    for (const glm::vec3& at : BotSpawns(bots)) {
        built.Bots.push_back(&BuildBot(index++, at, crowd, bars));
    }
    return built;
}

// The systems are added in the order a shot travels, from choosing a target through firing, flight
// and damage to health and its bar; movement, looks and the arena's own rules come after.
void AddCharacterSystems(GameObject& systems, Engine::Camera& camera) {
    systems.AddComponent<Systems::ESTargeting>();
    systems.AddComponent<Systems::ESBulletShooter>();
    systems.AddComponent<Systems::ESBullet>();
    systems.AddComponent<Systems::ESShotDamage>();
    systems.AddComponent<Systems::ESHealth>();
    systems.AddComponent<Systems::ESHealthBar>().SetCamera(&camera);
    systems.AddComponent<Systems::ESCharacterMovement>();
    systems.AddComponent<Systems::ESCharacterView>();
    systems.AddComponent<Systems::ESCharacterFace>();
    systems.AddComponent<Systems::ESCharacterRagdoll>();
    systems.AddComponent<Systems::ESArenaBots>();
    systems.AddComponent<Systems::ESArenaPlayer>();
    systems.AddComponent<Systems::ESArenaHitPush>();
}

}  // namespace Veltra::Scenes::KitArena
