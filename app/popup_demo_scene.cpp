// After the start flight: the city popup over the city nearest the right screen edge, with the
// camera moved to show it (from 4 s); then the cost popup over a building, first unaffordable
// (from 6 s), then affordable (from 7 s).
#include "app/popup_demo_scene.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/scenes/main_scene.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"

namespace Veltra::App {
namespace {

using namespace Engine;
using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::UI::Manager::UIManager;

// Shows two popups on a fixed timetable over the normal main scene. RegisterPopupDemoScene
// registers a builder that makes the main scene and adds one object with this script; Start then
// launches the Play coroutine for this component. Play waits, picks its buildings by their place
// on the screen, and drives the popups and the camera through the managers.
class PopupDemoScript final : public Behaviour {
    ENGINE_TYPE(Veltra::App::PopupDemoScript, Behaviour)
protected:
    void Start() override { RunParallel(Play(), this); }

private:
    Task<> Play() {
        co_await Delay(4.0);
        auto* ui = Managers::Resolve<UIManager>();
        auto* camera = Managers::Resolve<AppManagers::MCamera>();
        auto* config = Managers::Resolve<AppManagers::MConfig>();
        auto* meta = Managers::Resolve<AppManagers::MMeta>();
        auto* data = Managers::Resolve<AppManagers::MData>();
        // The managers are looked up only after the first delay. If one of them or the start
        // continent is absent, the demonstration ends here without a message.
        if (ui == nullptr || camera == nullptr || config == nullptr || meta == nullptr ||
            data == nullptr || config->StartContinent == nullptr) {
            co_return;
        }
        Components::CBuilding* edgeCity = nullptr;
        Components::CBuilding* other = nullptr;
        // Starts far below any screen position, so the first city that qualifies is taken. Cities
        // at x = 200, 510 and 430 leave the one at 510. For resource buildings the last one
        // visited wins instead.
        float rightmost = -1e9f;
        for (const auto& [id, building] : config->StartContinent->BuildingsById) {
            const glm::vec3 screen =
                camera->MainCamera()->WorldToScreenPoint(building->GetTransform().Position());
            const bool onScreen = building->GetGameObject().ActiveInHierarchy() &&
                                  screen.y > 0.0f && screen.y < 960.0f && screen.x > 0.0f;
            if (building->Type == Components::BuildingType::City && onScreen &&
                screen.x > rightmost) {
                rightmost = screen.x;
                edgeCity = building;
            } else if (building->Type == Components::BuildingType::Resource && onScreen) {
                other = building;
            }
        }
        // Without the popup or a city this part is skipped, and the cost popup still gets its turn
        // later.
        if (auto* popup = ui->ResolveUIEntity<UI::UIPCityUpgradePopup>(); popup && edgeCity) {
            auto* city = edgeCity->GetGameObject().GetComponent<Components::CCity>();
            // A city building without a CCity component is shown with power 1 and a cost of 100.
            const int power = city != nullptr ? city->PowerLevel.Value() : 1;
            const double cost =
                city != nullptr ? meta->CalculateCityUpgradeCost(*edgeCity, *city) : 100.0;
            popup->SetPopup(edgeCity, cost, power, nullptr, nullptr);
            camera->MoveSmoothlyToInGamePopup(*popup, edgeCity->GetTransform().Position());
        }
        co_await Delay(2.0);
        camera->CloseInGamePopups();
        auto* cost = ui->ResolveUIEntity<UI::UIPCostPopup>();
        if (cost == nullptr || other == nullptr) {
            co_return;
        }
        const glm::vec3 at = other->GetTransform().Position();
        // Four times the money held plus 1234 is more than the player has for any balance from
        // zero up: 500 gives a price of 3234.
        cost->SetPopup(at, data->CSD.Money.Value() * 4.0 + 1234.0, Components::ResourceType::Water);
        co_await Delay(1.0);
        // The same popup is set again at the same point, now with a fixed price and another
        // resource.
        cost->SetPopup(at, 120.0, Components::ResourceType::Electricity);
    }
};

}  // namespace

void RegisterPopupDemoScene(const std::string& assetsDir) {
    const std::filesystem::path assets(assetsDir);
    // The builder captures its own copy of the path, because it can be called after this function
    // has returned.
    SceneManager::RegisterScene(kPopupDemoScene, [assets](Scene& scene) {
        Scenes::BuildMainScene(scene, assets);
        GameObject::Create("PopupDemo").AddComponent<PopupDemoScript>();
    });
}

}  // namespace Veltra::App
