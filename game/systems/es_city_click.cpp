// City taps and power level purchases.
#include "game/systems/es_city_click.h"

#include <cmath>

#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CCity;

namespace {
// The tutorial's upgrade stage.
constexpr int kUpgradeStage = 2;
}  // namespace

void ESCityClick::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCity, Components::CClickable>();
}

Engine::Task<> ESCityClick::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig, _mData, _mMeta);
}

void ESCityClick::OnEntityRegistered(Brimlet::Core::ECS::Entity&) {}

bool ESCityClick::Upgrade(CCity& city, double cost) {
    if (!_managersResolved) {
        return false;
    }
    auto& money = _mData->CSD.Money;
    if (cost > money.Value()) {
        return false;
    }
    money.SetValue(money.Value() - std::trunc(cost));
    city.PowerLevel.SetValue(city.PowerLevel.Value() + 1);
    if (_mData->TutorialStagesCompleted.Value() == kUpgradeStage) {
        _mData->TutorialStagesCompleted.SetValue(kUpgradeStage + 1);
    }
    return true;
}

}  // namespace Veltra::Systems
