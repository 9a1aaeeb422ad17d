// ESContinentBehaviour: puts the saved roads back on a continent when it comes into play.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
class MData;
class MRoadBuilder;
}  // namespace Veltra::AppManagers

namespace Veltra::Systems {

class ESContinentBehaviour final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESContinentBehaviour, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    AppManagers::MData* _mData = nullptr;
    AppManagers::MRoadBuilder* _mRoadBuilder = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
