// ESAreaView: colours each area by its state and shows its content only while it is unlocked.
#pragma once

#include "framework/core/ecs/on_entity_system.h"
#include "game/components/enums.h"

namespace Veltra::AppManagers {
class MConfig;
}
namespace Veltra::Components {
class CArea;
}

namespace Veltra::Systems {

class ESAreaView final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESAreaView, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void Show(Components::CArea& area, Components::AreaState state) const;

    AppManagers::MConfig* _mConfig = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
