// ESCityClick: a tap on a connected city offers its next power level; the purchase itself.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Brimlet::Core::UI::Manager {
class UIManager;
}
namespace Veltra::UI {
class UIPCityUpgradePopup;
}
namespace Veltra::AppManagers {
class MCamera;
class MConfig;
class MData;
class MMeta;
}  // namespace Veltra::AppManagers
namespace Veltra::Components {
class CBuilding;
class CCity;
}  // namespace Veltra::Components

namespace Veltra::Systems {

class ESCityClick final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCityClick, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Buys one power level at `cost`, the price captured when the offer was opened: compared
    // whole, charged without its fraction. False when the money does not reach it.
    bool Upgrade(Components::CCity& city, double cost);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    void OnClicked(Components::CBuilding& building, Components::CCity& city);

    AppManagers::MCamera* _mCamera = nullptr;
    AppManagers::MConfig* _mConfig = nullptr;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    Brimlet::Core::UI::Manager::UIManager* _uiManager = nullptr;
    UI::UIPCityUpgradePopup* _cityPopup = nullptr;
    bool _managersResolved = false;  // every manager above was found
};

}  // namespace Veltra::Systems
