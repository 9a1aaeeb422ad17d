// The kit arena's own parts of its characters: how a bot fights and what it drops, and the
// player's marker for the round's rules. Data only; the rules are in ESArenaRound.
#pragma once

#include "framework/core/ecs/entity_component.h"

namespace Engine {
class Template;
}

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

class CArenaBot final : public EntityComponent<CArenaBot> {
    ENGINE_TYPE(Veltra::Components::CArenaBot, EntityComponent<CArenaBot>)
public:
    int Id = 0;
    float ChaseRadius = 11.0f;  // the bot chases a player this near, and wanders otherwise
    float WanderSpeed = 2.0f;
    float ChaseSpeed = 3.6f;
    // A chasing bot stops this near the player and fights from there: walked into the player,
    // its body (moved by its agent, not pushed) walled the player in.
    float StandOffDistance = 3.0f;
    float CurrentSpeed = 0.0f;  // the speed last given to its agent
    int CoinsOnDeath = 3;
    const Engine::Template* CoinPrefab = nullptr;
    bool Dead = false;
    int Arrivals = 0;  // path targets reached, for the dumps
};

class CArenaPlayer final : public EntityComponent<CArenaPlayer> {
    ENGINE_TYPE(Veltra::Components::CArenaPlayer, EntityComponent<CArenaPlayer>)
public:
    bool Dead = false;
};

}  // namespace Veltra::Components
