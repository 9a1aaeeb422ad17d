// Plate colour follows a building's Selected flag.
#include "game/systems/es_selection_logic.h"

#include "engine/render/sprite_renderer.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"

namespace Veltra::Systems {

using Components::CBuilding;

// Recolours the plate of a hoverable building whenever its Selected flag reports a value: the
// configured selection colour for true, white for false. The config manager has to be resolved
// first, as buildings registered before that get no subscription.
void ESSelectionLogic::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBuilding, Components::CHoverable>();
}

Engine::Task<> ESSelectionLogic::OnSystemEnable() {
    _managersResolved = co_await Brimlet::Core::ManagersCore::Managers::ResolveAllAsync(_mConfig);
}

void ESSelectionLogic::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CBuilding& building = *entity.EComponent<CBuilding>();
    AddToEntityDisposable(entity, building.Selected.Subscribe([this, &building](const bool& on) {
        // Checked on each report rather than at registration, so a building without a plate still
        // registers normally.
        if (building.PlateRenderer != nullptr) {
            building.PlateRenderer->SetColor(on ? _mConfig->Core().SelectionColor
                                                : Engine::Color::White());
        }
    }));
}

}  // namespace Veltra::Systems
