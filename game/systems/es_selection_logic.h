// ESSelectionLogic: a highlighted building's plate takes the selection colour, white otherwise.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
class MConfig;
}

namespace Veltra::Systems {

class ESSelectionLogic final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESSelectionLogic, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    AppManagers::MConfig* _mConfig = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
