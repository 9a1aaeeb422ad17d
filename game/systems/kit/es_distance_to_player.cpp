// Distances to the player, one pass over the entities a frame.
#include "game/systems/kit/es_distance_to_player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_world.h"
#include "game/components/kit/navigation_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CDistanceToPlayer;

// Follows the player published by MWorld and, on each update, writes every affected entity's
// squared distance to it. Enabling resolves the manager before subscribing to its player.
void ESDistanceToPlayer::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CDistanceToPlayer>();
}

Engine::Task<> ESDistanceToPlayer::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_world);
    // The update reads _playerT and not _world, so a failed resolve just leaves the distances at
    // kNoPlayer.
    if (!_managersResolved) {
        co_return;
    }
    LifetimeDisposables.Add(
        _world->Player.Subscribe([this](const Engine::Ref<Engine::GameObject>& p) {
            if (p.Get() != nullptr) {
                _playerT = p;
            }
        }));
}

void ESDistanceToPlayer::OnSystemUpdate() {
    const Engine::GameObject* player = _playerT.Get();
    const glm::vec3 target = player != nullptr ? player->GetTransform().Position() : glm::vec3(0);
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CDistanceToPlayer& d = *entity->EComponent<CDistanceToPlayer>();
        if (player == nullptr) {
            d.DistanceToPlayerSqr = CDistanceToPlayer::kNoPlayer;
            continue;
        }
        glm::vec3 q = d.GetTransform().Position();
        if (d.IgnoreY) {
            // Taking the player's height removes y from the difference: from the origin to a
            // player at (3, 10, 4) the result is 25 instead of 125.
            q.y = target.y;
        }
        const glm::vec3 delta = target - q;
        // No root is taken, so a range compared with this must be squared too: 5 units is 25.
        d.DistanceToPlayerSqr = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    }
}

}  // namespace Veltra::Systems
