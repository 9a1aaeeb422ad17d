// City taps and power level purchases.
#include "game/systems/es_city_click.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/pointer_event_kind.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/modules/input/triggerable.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_sounds.h"
#include "game/app_managers/m_vibrations.h"
#include "game/components/map_components.h"
#include "game/interfaces/i_in_game_popup.h"
#include "game/ui/panels/coin_bursts.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CCity;
using Configs::VibrationsTypes;
using UIManager = Brimlet::Core::UI::Manager::UIManager;

namespace {
// The tutorial's upgrade stage.
constexpr int kUpgradeStage = 2;
}  // namespace

// Sells power levels to cities by tap. Registration binds a click handler to each city; a click
// computes the price, opens the shared city popup with it and moves the camera there. The popup's
// confirm callback calls Upgrade, which checks the money again, charges it and raises PowerLevel.
// The new picture, its saving and the pop follow from that value in ESCityView, which listens to
// it.
void ESCityClick::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCity, Components::CClickable>();
}

Engine::Task<> ESCityClick::OnSystemEnable() {
    _managersResolved =
        co_await Managers::ResolveAllAsync(_mCamera, _mConfig, _mData, _mMeta, _uiManager);
    // The popup belongs to the UI manager, so it can be asked for only once that manager is found.
    // If it stays null, OnClicked ignores taps.
    if (_managersResolved) {
        _cityPopup = co_await _uiManager->ResolveUIEntityAsync<UI::UIPCityUpgradePopup>();
    }
}

void ESCityClick::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    auto* clickable = entity.EComponent<Components::CClickable>();
    CBuilding* building = entity.GetGameObject().GetComponent<CBuilding>();
    // The building is not part of the declared filter, so a city without one gets this far and is
    // left without a handler.
    if (!_managersResolved || clickable->Trig == nullptr || building == nullptr) {
        return;
    }
    CCity& city = *entity.EComponent<CCity>();
    Brimlet::Modules::Input::Triggerable* trig = clickable->Trig;
    trig->SetTrigger(
        Engine::PointerEventKind::PointerClick,
        [this, building, &city](Engine::PointerEventData&) { OnClicked(*building, city); });
    // The handler holds references to the building and the city, so it must go when the entity
    // does.
    AddToEntityDisposable(entity, Engine::Subscription::FromAction([trig] {
                              trig->RemoveTrigger(Engine::PointerEventKind::PointerClick);
                          }));
}

void ESCityClick::OnClicked(CBuilding& building, CCity& city) {
    // Grade 0 means that no resource reaches the city yet, so there is nothing to offer.
    if (city.Grade.Value() == 0 || _cityPopup == nullptr) {
        return;
    }
    // The price is taken now and kept while the popup stays open.
    const double cost = _mMeta->CalculateCityUpgradeCost(building, city);
    _uiManager->HideAllPanelsOfType<Interfaces::IInGamePopup>();
    _cityPopup->SetPopup(
        &building, cost, city.PowerLevel.Value(),
        [this, target = Engine::Ref<CCity>(&city), cost] {
            // The city may be gone by the time the player confirms; the Ref then gives null and
            // nothing is charged.
            if (CCity* c = target.Get()) {
                Upgrade(*c, cost);
            }
        },
        [] {});
    AppManagers::Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);
    _mCamera->MoveSmoothlyToInGamePopup(*_cityPopup, building.GetTransform().Position());
}

bool ESCityClick::Upgrade(CCity& city, double cost) {
    if (!_managersResolved) {
        return false;
    }
    auto& money = _mData->CSD.Money;
    // The money may have changed since the popup opened. At a cost of 150.9, 150.5 is refused,
    // while 151 is accepted and leaves 1, as only 150 is taken.
    if (cost > money.Value()) {
        return false;
    }
    money.SetValue(money.Value() - std::trunc(cost));
    city.PowerLevel.SetValue(city.PowerLevel.Value() + 1);
    // The price is seen going into the city, as a region's does.
    UI::CoinBursts::Spend(city.GetGameObject().GetTransform());
    AppManagers::Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);
    AppManagers::Sounds::Play(Configs::SoundTypes::CityUpgraded);
    // Only the exact stage moves on, so later upgrades do not push the tutorial further.
    if (_mData->TutorialStagesCompleted.Value() == kUpgradeStage) {
        _mData->TutorialStagesCompleted.SetValue(kUpgradeStage + 1);
    }
    return true;
}

}  // namespace Veltra::Systems
