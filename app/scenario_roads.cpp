// Cities and roads as the dumps show them, read from the running map.
#include "app/scenario_roads.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "game/ui/popups/ui_p_cost_popup.h"

namespace Veltra::App {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// The rank of the n-th stored road between a and b: the n-th such road in a's list.
int RankOf(const Components::CBuilding& a, const Components::CBuilding& b,
           Components::ResourceType type, int nth) {
    // The parameter nth is a private copy that counts down. The decrement sits last in the
    // condition, so only roads that match in ends and type use it up. With nth = 1 the first match
    // lowers it to 0 and the second match returns its rank.
    for (const Engine::Ref<Components::CRoad>& ref : a.ConnectedRoads) {
        const Components::CRoad* road = ref.Get();
        if (road == nullptr) {
            continue;
        }
        const Components::CBuilding* roadA = road->BuildingA.Get();
        const Components::CBuilding* roadB = road->BuildingB.Get();
        // The ends are compared both ways round, because a road from b to a joins the same pair as
        // one from a to b.
        const bool joins = (roadA == &a && roadB == &b) || (roadA == &b && roadB == &a);
        if (joins && road->RoadType.Value() == type && nth-- == 0) {
            return road->OffsetRank;
        }
    }
    return 0;  // recorded but not on the map
}

}  // namespace

// The popup member is written before the configuration and data are checked, so "costPopup" is
// present even when the early return leaves "cities" and "roadList" out.
void AddRoadsAndCities(ordered_json& state) {
    ordered_json popup = {{"shown", false}, {"cost", ""}};
    if (auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>()) {
        if (auto* cost = ui->ResolveUIEntity<UI::UIPCostPopup>()) {
            popup["shown"] = cost->IsOpen().Value();
            popup["cost"] = cost->CostLabel != nullptr ? cost->CostLabel->Text : "";
        }
    }
    state["costPopup"] = std::move(popup);

    auto* config = Managers::Resolve<AppManagers::MConfig>();
    auto* data = Managers::Resolve<AppManagers::MData>();
    if (config == nullptr || config->StartContinent == nullptr || data == nullptr) {
        return;
    }
    const auto& buildings = config->StartContinent->BuildingsById;
    ordered_json cities = ordered_json::object();
    for (const auto& [id, building] : buildings) {
        // Buildings without a city component on their object are skipped, as are null entries, so
        // "cities" can hold fewer ids than the map does.
        const auto* city = building != nullptr
                               ? building->GetGameObject().GetComponent<Components::CCity>()
                               : nullptr;
        if (city == nullptr) {
            continue;
        }
        ordered_json connected = ordered_json::array();
        for (const auto& [type, on] : city->ResourceTypesConnected) {
            if (on.Value()) {
                connected.push_back(Components::ResourceTypeName(type));
            }
        }
        // JSON object keys are strings, hence the conversion of the id. The ordered JSON type
        // keeps the members in the order the buildings are visited.
        cities[std::to_string(id)] = {{"grade", city->Grade.Value()},
                                      {"powerLevel", city->PowerLevel.Value()},
                                      {"connected", std::move(connected)}};
    }
    state["cities"] = std::move(cities);

    ordered_json list = ordered_json::array();
    const auto& stored = data->CSD.ConstructedRoads;
    for (size_t i = 0; i < stored.size(); ++i) {
        const auto& road = stored[i];
        int rank = 0;
        // TryGet gives a pointer to the stored pointer, so two things are tested below: that the
        // id was found, and that the building behind it is not null.
        Components::CBuilding* const* a = buildings.TryGet(road.BuildingA);
        Components::CBuilding* const* b = buildings.TryGet(road.BuildingB);
        if (a != nullptr && b != nullptr && *a != nullptr && *b != nullptr) {
            // Counts the earlier stored roads with the same pair and type, to tell parallel roads
            // apart. If the list holds 1-2, 1-3 and 2-1, all of one type, the third road gets
            // earlier = 1 and RankOf looks for the second match. This relies on ConnectedRoads
            // keeping parallel roads in the same order as the stored list.
            int earlier = 0;
            for (size_t j = 0; j < i; ++j) {
                const auto& other = stored[j];
                const bool samePair =
                    (other.BuildingA == road.BuildingA && other.BuildingB == road.BuildingB) ||
                    (other.BuildingA == road.BuildingB && other.BuildingB == road.BuildingA);
                earlier += samePair && other.Type == road.Type ? 1 : 0;
            }
            rank = RankOf(**a, **b, road.Type, earlier);
        }
        // Every stored road gets an entry, even when an end is not found; its rank is then 0,
        // which is also a value RankOf can return.
        list.push_back({{"a", road.BuildingA},
                        {"b", road.BuildingB},
                        {"type", Components::ResourceTypeName(road.Type)},
                        {"rank", rank}});
    }
    state["roadList"] = std::move(list);
}

}  // namespace Veltra::App
