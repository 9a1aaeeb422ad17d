// ESBotBehaviour: a bot stands, wanders from point to point of the navigation mesh, or chases
// the player, as its behaviour state says.
#pragma once

#include "engine/core/object.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class GameObject;
}
namespace Veltra::AppManagers {
class MWorld;
}
namespace Veltra::Components {
class CBotBehaviour;
class CNMAMovement;
}  // namespace Veltra::Components

namespace Veltra::Systems {

class ESBotBehaviour final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESBotBehaviour, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Wander points drawn per bot and frame before trying again the next frame: a bot far from
    // the mesh finds none, and drawing until one is found would hang the game.
    static constexpr int kWanderTriesPerFrame = 8;
    static constexpr float kWanderDistance = 10.0f;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void PickWanderPoint(Components::CBotBehaviour& bot, Components::CNMAMovement& movement);

    AppManagers::MWorld* _world = nullptr;
    bool _managersResolved = false;
    Engine::Ref<Engine::GameObject> _playerT;
};

}  // namespace Veltra::Systems
