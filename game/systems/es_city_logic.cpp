// Grade kept in step with the connected resource types; power level never below 1.
#include "game/systems/es_city_logic.h"

#include "framework/core/ecs/entity.h"
#include "game/components/map_components.h"

namespace Veltra::Systems {

using Components::CCity;

// Lifts a missing power level to 1 when a city registers, then keeps its grade equal to the number
// of connected resource types.
void ESCityLogic::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<Components::CBuilding, CCity>();
}

void ESCityLogic::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCity& city = *entity.EComponent<CCity>();
    if (city.PowerLevel.Value() <= 0) {
        city.PowerLevel.SetValue(1);
    }
    for (auto& [type, connected] : city.ResourceTypesConnected) {
        // Counts afresh at each change instead of adding or taking one, so repeated notifications
        // cannot make the grade drift.
        AddToEntityDisposable(entity, connected.Subscribe([&city](const bool&) {
            int grade = 0;
            for (const auto& [t, value] : city.ResourceTypesConnected) {
                grade += value.Value() ? 1 : 0;
            }
            city.Grade.SetValue(grade);
        }));
    }
}

}  // namespace Veltra::Systems
