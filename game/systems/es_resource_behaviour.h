// ESResourceBehaviour: a resource type is discovered a second after its first building is shown.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
class MData;
}

namespace Veltra::Systems {

class ESResourceBehaviour final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESResourceBehaviour, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    static constexpr float kDiscoveryDelay = 1.0f;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    AppManagers::MData* _mData = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
