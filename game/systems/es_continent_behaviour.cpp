// Restoring a continent's roads from the progress record.
#include "game/systems/es_continent_behaviour.h"

#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_road_builder.h"
#include "game/components/map_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;

// Hands each continent to the road builder as it registers, and leaves the rebuilding of its roads
// to that manager.
void ESContinentBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<Components::CContinent>();
}

Engine::Task<> ESContinentBehaviour::OnSystemEnable() {
    // One flag covers both managers: although only the road builder is called below, a missing
    // data manager also keeps the roads from being restored.
    _managersResolved = co_await Managers::ResolveAllAsync(_mData, _mRoadBuilder);
}

void ESContinentBehaviour::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    _mRoadBuilder->BuildExistingContinentRoads(*entity.EComponent<Components::CContinent>());
}

}  // namespace Veltra::Systems
