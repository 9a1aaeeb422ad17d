// The arena player's start and fall.
#include "game/systems/kit/es_arena_player.h"

#include "engine/core/game_object.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "game/app_core/events.h"
#include "game/components/kit/arena_components.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CArenaPlayer;
using Components::CHealth;

// Takes the player through a round by switching its components on and off. Registration leaves
// movement and targeting disabled, the round's start enables them, and the round's end or the
// player's death disables them again. The callbacks share the Dead flag: once it is set, later
// round events and further deaths change nothing. The other components are looked up when needed
// and skipped if absent, so only CArenaPlayer and CHealth are required.
void ESArenaPlayer::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CArenaPlayer, CHealth>();
}

void ESArenaPlayer::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CArenaPlayer& player = *entity.EComponent<CArenaPlayer>();
    // Clears a death left from an earlier registration, which would otherwise make all three
    // callbacks below return at once.
    player.Dead = false;
    // The stick moves nobody until the round is on.
    if (auto* movement = entity.EComponent<Components::CCharacterMovement>()) {
        movement->Disable();
    }
    if (auto* targeting = entity.EComponent<Components::CTargeting>()) {
        targeting->Disable();
    }
    AddToEntityDisposable(entity, AppCore::Events::RoundStarted().Subscribe([&entity, &player] {
        // A player that died before the start must not get its controls back.
        if (player.Dead) {
            return;
        }
        Engine::GameObject& go = entity.GetGameObject();
        if (auto* movement = go.GetComponent<Components::CCharacterMovement>()) {
            movement->Enable();
        }
        if (auto* targeting = go.GetComponent<Components::CTargeting>()) {
            targeting->Enable();
        }
    }));
    // A won round ends the fight too: the player stops, lowers the gun and dances.
    AddToEntityDisposable(
        entity, AppCore::Events::RoundFinished().Subscribe([&entity, &player](bool victory) {
            if (player.Dead) {
                return;
            }
            Engine::GameObject& go = entity.GetGameObject();
            if (auto* movement = go.GetComponent<Components::CCharacterMovement>()) {
                movement->Disable();
            }
            if (auto* targeting = go.GetComponent<Components::CTargeting>()) {
                targeting->Disable();
            }
            // A lost round stops a living player too, but leaves its view state as it was.
            if (auto* view = go.GetComponent<Components::CCharacterView>(); view && victory) {
                view->CurrentState.SetValue(Components::CharacterViewStates::Dance);
            }
        }));
    AddToEntityDisposable(entity, entity.EComponent<CHealth>()->Died.Subscribe([&entity, &player] {
        if (player.Dead) {
            return;
        }
        // Set before the changes below, so that a callback they trigger already finds the player
        // dead and a second death cannot lose the round twice.
        player.Dead = true;
        if (auto* movement = entity.EComponent<Components::CCharacterMovement>()) {
            movement->Disable();
        }
        if (auto* targeting = entity.EComponent<Components::CTargeting>()) {
            targeting->Disable();
        }
        if (auto* target = entity.EComponent<Components::CShootingTarget>()) {
            target->Disable();
        }
        if (auto* view = entity.EComponent<Components::CCharacterView>()) {
            view->CurrentState.SetValue(Components::CharacterViewStates::Dead);
        }
        if (auto* face = entity.EComponent<Components::CCharacterFace>()) {
            face->CurrentExpression.SetValue(Components::FaceExpression::Dead);
        }
        // If the fatal shot came in this same frame, ESArenaHitPush answers this change with its
        // push.
        if (auto* ragdoll = entity.EComponent<Components::CCharacterRagdoll>()) {
            ragdoll->ActiveRagdoll.SetValue(true);
        }
        // Raised last, when the player is already disabled and falling, so listeners see the
        // finished state.
        AppCore::Events::LoseConditionReached().Execute();
    }));
}

}  // namespace Veltra::Systems
