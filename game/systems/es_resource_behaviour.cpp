// Discovery of resource types, recorded in the progress record.
#include "game/systems/es_resource_behaviour.h"

#include <string>

#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "framework/utilities/cor_col.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "game/ui/hud/map_hint.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;

void ESResourceBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<Components::CBuilding, Components::CResource>();
}

Engine::Task<> ESResourceBehaviour::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mData);
}

void ESResourceBehaviour::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    const Components::ResourceType type = entity.EComponent<Components::CResource>()->Type;
    if (_mData->CSD.ResourceTypesDiscovered[type].Value()) {
        return;
    }
    // Ends with the building: a building hidden again within the second discovers nothing.
    Engine::RoutineHandle delay = Engine::StartRoutine(
        *this, Brimlet::Utilities::CorCol::DelayAction(kDiscoveryDelay, [this, type] {
            // Looked up again: the record's map may have grown in the meantime.
            _mData->CSD.ResourceTypesDiscovered[type].SetValue(true);
            // Said once: a type is discovered once in a game.
            UI::MapHint::Flash(std::string("New resource: ") + Components::ResourceTypeName(type) +
                               ". Cities will ask for it");
        }));
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([delay]() mutable { delay.Stop(); }));
}

}  // namespace Veltra::Systems
