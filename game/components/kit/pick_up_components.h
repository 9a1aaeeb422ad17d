// The character kit's pick-ups and finish zone: data and signals only; the rules are in
// game/systems/kit.
#pragma once

#include <vector>

#include "engine/reactive/signal.h"
#include "framework/core/ecs/entity_component.h"

namespace Engine {
class Collider;
class ParticleSystem;
class Template;
}  // namespace Engine

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

class CPickUpItem final : public EntityComponent<CPickUpItem> {
    ENGINE_TYPE(Veltra::Components::CPickUpItem, EntityComponent<CPickUpItem>)
public:
    float PickUpRange = 3.0f;
    float PullHeight = 1.0f;
    float PullHeightOffset = 1.0f;
    float PullTime = 0.4f;
    bool PoolVariant = false;
    Engine::Collider* ActivationCollider = nullptr;  // the trigger on the same object
    const Engine::Template* PickUpFxPrefab = nullptr;
    Engine::Signal<> Picked;

protected:
    // Without one set, the collider on the same object.
    void OnComponentCreation() override;
};

class CFinishZone final : public EntityComponent<CFinishZone> {
    ENGINE_TYPE(Veltra::Components::CFinishZone, EntityComponent<CFinishZone>)
public:
    Engine::Collider* ZoneCollider = nullptr;  // the trigger on the same object
    float FountainsDuration = 2.0f;
    std::vector<Engine::ParticleSystem*> MoneyFountainsPS;  // children of the zone
    // A player has entered since the zone registered.
    bool Entered = false;

protected:
    void OnComponentCreation() override;
};

}  // namespace Veltra::Components
