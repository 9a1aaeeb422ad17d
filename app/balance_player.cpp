// Pricing and valuing what the automatic player could buy, through the game's own rules.
#include "app/balance_player.h"

#include <algorithm>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/systems/es_road_building.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

namespace Veltra::App {
namespace {

using Components::AreaState;
using Components::CBuilding;
using Components::CCity;
using Components::CRegion;
using Systems::ESRoadBuilding;

constexpr double kNever = std::numeric_limits<double>::infinity();

bool Unlocked(const CBuilding& b) {
    const CRegion* region = b.ParentRegion.Get();
    return region != nullptr && region->CurrentState.Value() == AreaState::Unlocked;
}

glm::vec3 ConnectionOf(const CBuilding& b) {
    return b.ConnectionPosition != nullptr ? b.ConnectionPosition->Position()
                                           : b.GetTransform().Position();
}

// The length of one round trip of a batch: the mean pause, then the drive.
double CycleSeconds(const Configs::CoreConfig& core, const CBuilding& a, const CBuilding& b) {
    const double pause = 0.5 * (core.MinMaxBatchDelay.x + core.MinMaxBatchDelay.y);
    const double drive =
        glm::distance(ConnectionOf(a), ConnectionOf(b)) / std::max(core.BatchSpeed, 1e-3f);
    return std::max(pause + drive, 1e-3);
}

// What a road pays over one round trip, its city's power included.
double IncomePerSecond(const AppManagers::MMeta& meta, const Configs::CoreConfig& core,
                       const CBuilding& a, const CBuilding& b) {
    return meta.CalculateDeliveryMoney(a, b) / CycleSeconds(core, a, b);
}

// What one more power level of `city` adds to the roads that deliver to it.
double UpgradeIncomePerSecond(const AppManagers::MMeta& meta, const Configs::CoreConfig& core,
                              const CBuilding& building, const CCity& city) {
    const int power = city.PowerLevel.Value();
    const double added = static_cast<double>(meta.CityIncomeMultiplier(power + 1)) -
                         static_cast<double>(meta.CityIncomeMultiplier(power));
    double income = 0.0;
    for (const Engine::Ref<Components::CRoad>& ref : building.ConnectedRoads) {
        const Components::CRoad* road = ref.Get();
        const CBuilding* from = road != nullptr ? road->BuildingA.Get() : nullptr;
        if (from == nullptr || road->BuildingB.Get() != &building) {
            continue;
        }
        income +=
            meta.CalculateTripMoney(*from, building) * added / CycleSeconds(core, *from, building);
    }
    return income;
}

struct RoadChoice {
    const CBuilding* Source = nullptr;
    const CBuilding* Target = nullptr;
    double Price = 0.0;
    double Income = 0.0;
};

// Every road a drag could build now between buildings for which `eligible` holds; drops on a
// small resource build the same road as a drop on its city, so only cities are targets.
// The map's buildings sorted once per look: what can start a road (with the type it carries)
// and the cities.
struct Source {
    const CBuilding* Building;
    Components::ResourceType Type;
};
struct City {
    const CBuilding* Building;
    const CCity* Town;
};
struct Sides {
    std::vector<Source> Sources;
    std::vector<City> Cities;
};

Sides SidesOf(const Components::CContinent& continent) {
    Sides sides;
    for (const auto& [id, building] : continent.BuildingsById) {
        if (building == nullptr) {
            continue;
        }
        const Engine::GameObject& go = building->GetGameObject();
        if (const CCity* city = go.GetComponent<CCity>()) {
            sides.Cities.push_back({building, city});
        } else if (const auto* resource = go.GetComponent<Components::CResource>()) {
            sides.Sources.push_back({building, resource->Type});
        } else if (const auto* small = go.GetComponent<Components::CSmallResource>()) {
            sides.Sources.push_back({building, small->Type.Value()});
        }
    }
    return sides;
}

// A city already served with the type takes no second road of it; the rules decide the rest.
bool Served(const CCity& city, Components::ResourceType type) {
    const auto* connected = city.ResourceTypesConnected.TryGet(type);
    return connected != nullptr && connected->Value();
}

using Eligible = std::function<bool(const CBuilding&)>;

// Every road a drag could build now from an eligible source to an eligible city; drops on a
// small resource build the same road as a drop on its city, so only cities are targets.
std::vector<RoadChoice> Roads(const Sides& sides, const AppManagers::MMeta& meta,
                              const Configs::CoreConfig& core, const Eligible& source,
                              const Eligible& target) {
    std::vector<const City*> targets;
    for (const City& t : sides.Cities) {
        if (target(*t.Building)) {
            targets.push_back(&t);
        }
    }
    std::vector<RoadChoice> roads;
    for (const Source& s : sides.Sources) {
        if (s.Type == Components::ResourceType::Empty || !source(*s.Building)) {
            continue;
        }
        for (const City* t : targets) {
            if (Served(*t->Town, s.Type)) {
                continue;
            }
            // The rules take the buildings as they are; nothing here changes them.
            auto& from = const_cast<CBuilding&>(*s.Building);
            auto& to = const_cast<CBuilding&>(*t->Building);
            const auto rule = ESRoadBuilding::DecidePair(from, to, false);
            if (!rule.Valid || rule.PricedEnd == nullptr || rule.RoadA == nullptr ||
                rule.RoadB == nullptr) {
                continue;
            }
            roads.push_back({s.Building, t->Building,
                             meta.CalculateRoadCost(*s.Building, *rule.PricedEnd),
                             IncomePerSecond(meta, core, *rule.RoadA, *rule.RoadB)});
        }
    }
    return roads;
}

double PaybackOf(double price, double income) {
    return income > 0.0 ? price / income : kNever;
}

}  // namespace

std::vector<BalanceAction> AvailableActions(const AppManagers::MConfig& config,
                                            const AppManagers::MData& data,
                                            const AppManagers::MMeta& meta) {
    std::vector<BalanceAction> actions;
    const Components::CContinent* continent = config.StartContinent.Get();
    if (continent == nullptr) {
        return actions;
    }
    const Configs::CoreConfig& core = config.Core();
    auto live = [](const CBuilding& b) {
        return Unlocked(b) && b.GetGameObject().ActiveInHierarchy();
    };
    const Sides sides = SidesOf(*continent);
    for (const RoadChoice& road : Roads(sides, meta, core, live, live)) {
        BalanceAction a;
        a.What = BalanceAction::Kind::Road;
        a.From = road.Source->UniqueID;
        a.To = road.Target->UniqueID;
        a.Price = road.Price;
        a.IncomePerSecond = road.Income;
        a.Payback = PaybackOf(road.Price, road.Income);
        a.Label = "road " + std::to_string(a.From) + ">" + std::to_string(a.To);
        actions.push_back(std::move(a));
    }

    const double regionPrice = meta.CalculateAreaUnlockCost(data.CSD.Level.Value());
    const int nextPlace = static_cast<int>(data.CSD.UnlockedRegions.size());
    for (CRegion* region : CRegion::GetAllComponents()) {
        if (region->CurrentState.Value() != AreaState::CanUnlockForMoney) {
            continue;
        }
        // A region pays through the roads it opens: value it by the best one, priced at the
        // level the region will have once bought (its place in the unlocked list).
        const int saved = region->UnlockedAtLevel;
        region->UnlockedAtLevel = nextPlace;
        auto inside = [&](const CBuilding& b) { return b.ParentRegion.Get() == region; };
        auto reachable = [&](const CBuilding& b) { return inside(b) || Unlocked(b); };
        // Roads out of the region, then roads into it.
        std::vector<RoadChoice> opened = Roads(sides, meta, core, inside, reachable);
        for (RoadChoice& road : Roads(sides, meta, core, Unlocked, inside)) {
            opened.push_back(road);
        }
        double best = kNever;
        double bestIncome = 0.0;
        for (const RoadChoice& road : opened) {
            const double payback = PaybackOf(regionPrice + road.Price, road.Income);
            if (payback < best) {
                best = payback;
                bestIncome = road.Income;
            }
        }
        region->UnlockedAtLevel = saved;
        BalanceAction a;
        a.What = BalanceAction::Kind::Region;
        a.From = region->UniqueID;
        a.Price = regionPrice;
        a.IncomePerSecond = bestIncome;
        a.Payback = best;
        a.Label = "region " + std::to_string(a.From);
        actions.push_back(std::move(a));
    }

    for (const City& c : sides.Cities) {
        const CBuilding* building = c.Building;
        const CCity* city = c.Town;
        const int id = building->UniqueID;
        // The popup sells no level past its last.
        if (city->Grade.Value() <= 0 || !live(*building) ||
            city->PowerLevel.Value() >= UI::UIPCityUpgradePopup::kMaxPowerLevel) {
            continue;
        }
        BalanceAction a;
        a.What = BalanceAction::Kind::CityUpgrade;
        a.From = id;
        a.Price = meta.CalculateCityUpgradeCost(*building, *city);
        a.IncomePerSecond = UpgradeIncomePerSecond(meta, core, *building, *city);
        a.Payback = PaybackOf(a.Price, a.IncomePerSecond);
        a.Label = "upgrade " + std::to_string(id);
        actions.push_back(std::move(a));
    }
    return actions;
}

const BalanceAction* ChooseAction(const std::vector<BalanceAction>& actions, double money,
                                  BalancePolicy policy) {
    const BalanceAction* best = nullptr;
    for (const BalanceAction& a : actions) {
        if (a.Price > money) {
            continue;
        }
        if (policy == BalancePolicy::Payback) {
            if (a.Payback == kNever) {
                continue;
            }
            if (best == nullptr || a.Payback < best->Payback) {
                best = &a;
            }
        } else if (best == nullptr || a.Price < best->Price) {
            best = &a;
        }
    }
    return best;
}

}  // namespace Veltra::App
