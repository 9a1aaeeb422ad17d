// Restoring a continent's roads from the progress record.
#include "game/systems/es_continent_behaviour.h"

#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_road_builder.h"
#include "game/components/map_components.h"
#include "game/systems/await_manager.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;

void ESContinentBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<Components::CContinent>();
}

Engine::Task<> ESContinentBehaviour::OnSystemEnable() {
    _mData = co_await AwaitManager<AppManagers::MData>();
    _mRoadBuilder = co_await AwaitManager<AppManagers::MRoadBuilder>();
}

void ESContinentBehaviour::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (_mRoadBuilder == nullptr) {
        return;
    }
    _mRoadBuilder->BuildExistingContinentRoads(*entity.EComponent<Components::CContinent>());
}

}  // namespace Veltra::Systems
