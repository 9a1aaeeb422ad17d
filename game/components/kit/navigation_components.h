// The character kit's bots and navigation: markers, behaviour state, agent movement and the
// distance to the player. Data and signals only; the rules are in game/systems/kit.
#pragma once

#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/entity_component.h"

namespace Engine {
class NavAgent;
}

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

class CBot final : public EntityComponent<CBot> {
    ENGINE_TYPE(Veltra::Components::CBot, EntityComponent<CBot>)
};

enum class BotBehaviorState : int32_t { Idle = 0, RandomMovement = 1, ChasePlayer = 2 };
const char* BotBehaviorStateName(BotBehaviorState state);

class CBotBehaviour final : public EntityComponent<CBotBehaviour> {
    ENGINE_TYPE(Veltra::Components::CBotBehaviour, EntityComponent<CBotBehaviour>)
public:
    Engine::ObservableValue<BotBehaviorState> CurrentBehaviorState{BotBehaviorState::Idle};
    Engine::SubscriptionBag StateDisposable;
};

class CNMAMovement final : public EntityComponent<CNMAMovement> {
    ENGINE_TYPE(Veltra::Components::CNMAMovement, EntityComponent<CNMAMovement>)
public:
    Engine::NavAgent* NMAgent = nullptr;  // on the same object
    float PathReachedDist = 1.5f;         // the agent's radius x 3 for the default agent
    Engine::ObservableValue<bool> NMAgentEnabled{true};
    Engine::ObservableValue<glm::vec3> CurrentPathTarget{glm::vec3(0.0f)};
    Engine::ObservableValue<float> DistanceToTargetSqr{0.0f};
    Engine::ObservableValue<bool> IsMoving{false};
    Engine::Signal<> ReachedPathTarget;
    Engine::Signal<float> SetMovespeed;

    // The agent on the same object, and the reach of its radius.
    void TakeAgent(Engine::NavAgent& agent);

protected:
    void OnComponentEnable() override;
};

class CDistanceToPlayer final : public EntityComponent<CDistanceToPlayer> {
    ENGINE_TYPE(Veltra::Components::CDistanceToPlayer, EntityComponent<CDistanceToPlayer>)
public:
    static constexpr float kNoPlayer = std::numeric_limits<float>::max();
    bool IgnoreY = false;
    float DistanceToPlayerSqr = kNoPlayer;

protected:
    void OnComponentEnable() override { DistanceToPlayerSqr = kNoPlayer; }
};

}  // namespace Veltra::Components
