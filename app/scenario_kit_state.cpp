// The kit's state as the dumps give it.
#include "app/scenario_kit_state.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_surface.h"
#include "engine/physics/rigidbody.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/arena_components.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/pick_up_components.h"
#include "game/components/kit/shooting_components.h"
#include "game/systems/kit/es_arena_bots.h"

namespace Veltra::App {
namespace {

using nlohmann::ordered_json;
using namespace Components;

// Turns the live scene into the kit part of a dump by reading its components. AddKitState writes
// the scene name, decides whether a kit is present, then gathers the player, bots, bullets, coins,
// finish zone and mesh size. Player and Ragdoll build nested objects, with Vec and the two name
// functions turning engine values into JSON. Components are treated as optional: a missing one
// gives null, false or zero, so the keys of an entry stay the same.
ordered_json Vec(const glm::vec3& v) {
    return ordered_json::array({v.x, v.y, v.z});
}

const char* ViewName(CharacterViewStates s) {
    switch (s) {
        case CharacterViewStates::Showcase:
            return "Showcase";
        case CharacterViewStates::Gameplay:
            return "Gameplay";
        case CharacterViewStates::Dead:
            return "Dead";
        case CharacterViewStates::Disappointed:
            return "Disappointed";
        case CharacterViewStates::Dance:
            return "Dance";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when an enumerator is added without a name here.
    return "Unknown";
}

const char* FaceName(FaceExpression e) {
    switch (e) {
        case FaceExpression::Idle:
            return "Idle";
        case FaceExpression::Aggressive:
            return "Aggressive";
        case FaceExpression::Scared:
            return "Scared";
        case FaceExpression::Dead:
            return "Dead";
    }
    return "Unknown";
}

// Whether the ragdoll is in charge, and where its first bone (the pelvis) is.
ordered_json Ragdoll(const CCharacterRagdoll& ragdoll) {
    // Calling front() on an empty list is undefined, so the list is checked first. An empty list
    // and an unset first entry both end as a null pelvis.
    const Engine::Rigidbody* pelvis =
        ragdoll.AllRagdollRBs.empty() ? nullptr : ragdoll.AllRagdollRBs.front().Get();
    return {
        {"active", ragdoll.ActiveRagdoll.Value()},
        {"bones", ragdoll.AllRagdollRBs.size()},
        {"pelvis", pelvis != nullptr ? Vec(pelvis->GetTransform().Position()) : ordered_json()}};
}

// An absent component gives null for health, view, face and target, but a zero velocity and a
// false ragdoll, so a player without a body reads the same as one at rest.
ordered_json Player(const Engine::GameObject& go) {
    ordered_json p;
    p["position"] = Vec(go.GetTransform().Position());
    const auto* body = go.GetComponent<Engine::Rigidbody>();
    p["velocity"] = body != nullptr ? Vec(body->Velocity()) : Vec(glm::vec3(0.0f));
    const auto* health = go.GetComponent<CHealth>();
    // Wrapping the value in ordered_json gives both branches of the conditional a common type;
    // nullptr then becomes JSON null.
    p["health"] = health != nullptr ? ordered_json(health->CurrentHealthAmount.Value()) : nullptr;
    const auto* view = go.GetComponent<CCharacterView>();
    p["view"] = view != nullptr ? ordered_json(ViewName(view->CurrentState.Value())) : nullptr;
    const auto* face = go.GetComponent<CCharacterFace>();
    p["face"] = face != nullptr ? ordered_json(FaceName(face->CurrentExpression.Value())) : nullptr;
    const auto* ragdoll = go.GetComponent<CCharacterRagdoll>();
    p["ragdoll"] = ragdoll != nullptr && ragdoll->ActiveRagdoll.Value();
    const auto* targeting = go.GetComponent<CTargeting>();
    // Null both when the player has no CTargeting and when it has one without a current target.
    const CShootingTarget* target =
        targeting != nullptr ? targeting->CurrentTarget.Value().Get() : nullptr;
    p["target"] = target != nullptr ? ordered_json(target->GetGameObject().Name()) : nullptr;
    return p;
}

}  // namespace

void AddKitState(ordered_json& state) {
    // Written before the early return below, so the scene name is there even when the kit is null.
    state["scene"] = Engine::SceneManager::ActiveScene().Name();
    auto* world = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MWorld>();
    const Engine::NavSurface* surface = Engine::NavSurface::Current();
    // Either a navigation surface or a single bot is enough to count as a kit. The surface may
    // therefore still be null further down and is tested again there.
    if (surface == nullptr && CBot::GetAllComponents().Count() == 0) {
        state["kit"] = nullptr;
        return;
    }
    ordered_json kit;
    const Engine::GameObject* player = world != nullptr ? world->Player.Value().Get() : nullptr;
    kit["player"] = player != nullptr ? Player(*player) : ordered_json();
    ordered_json bots = ordered_json::array();
    for (const CBot* bot : CBot::GetAllComponents()) {
        const Engine::GameObject& go = bot->GetGameObject();
        ordered_json b;
        const auto* arena = go.GetComponent<CArenaBot>();
        // The id comes from CArenaBot where the bot has one, otherwise from the object's name, so
        // readers of the dump must accept either.
        b["id"] = arena != nullptr ? ordered_json(arena->Id) : ordered_json(go.Name());
        const auto* behaviour = go.GetComponent<CBotBehaviour>();
        b["behaviour"] =
            behaviour != nullptr
                ? ordered_json(BotBehaviorStateName(behaviour->CurrentBehaviorState.Value()))
                : nullptr;
        b["position"] = Vec(go.GetTransform().Position());
        const auto* movement = go.GetComponent<CNMAMovement>();
        b["moving"] = movement != nullptr && movement->IsMoving.Value();
        const auto* distance = go.GetComponent<CDistanceToPlayer>();
        b["distanceToPlayerSqr"] =
            distance != nullptr ? ordered_json(distance->DistanceToPlayerSqr) : nullptr;
        const auto* health = go.GetComponent<CHealth>();
        b["health"] =
            health != nullptr ? ordered_json(health->CurrentHealthAmount.Value()) : nullptr;
        // Without CArenaBot there is no record of death or arrivals: the bot is reported as not
        // dead, with 0 arrivals.
        b["dead"] = arena != nullptr && arena->Dead;
        b["arrivals"] = arena != nullptr ? arena->Arrivals : 0;
        const auto* ragdoll = go.GetComponent<CCharacterRagdoll>();
        b["ragdoll"] = ragdoll != nullptr ? Ragdoll(*ragdoll) : ordered_json();
        bots.push_back(std::move(b));
    }
    kit["bots"] = std::move(bots);
    kit["bullets"] = CBullet::GetAllComponents().Count();
    ordered_json pickUps = ordered_json::array();
    // Coins come from the ESArenaBots object; a scene without one gives an empty array, not null.
    // No coin is filtered out here, so picked ones that Coins() still holds are listed with their
    // flag set.
    if (const auto* rules = Engine::SceneManager::FindObjectOfType<Systems::ESArenaBots>()) {
        for (const auto& coin : rules->Coins()) {
            pickUps.push_back(
                {{"id", coin.Id}, {"position", Vec(coin.LastPosition)}, {"picked", coin.Picked}});
        }
    }
    kit["pickUps"] = std::move(pickUps);
    // The count is checked before indexing. Only the first zone is reported, even if the scene has
    // several.
    const CFinishZone* zone =
        CFinishZone::GetAllComponents().Count() == 0 ? nullptr : CFinishZone::GetAllComponents()[0];
    kit["finishZone"] = zone != nullptr ? ordered_json({{"entered", zone->Entered}}) : nullptr;
    // A count of 0 stands for no surface and for a surface without a mesh alike.
    kit["navMesh"] = {{"polygons", surface != nullptr && surface->Mesh() != nullptr
                                       ? surface->Mesh()->PolygonCount()
                                       : 0}};
    state["kit"] = std::move(kit);
}

}  // namespace Veltra::App
