// A small map built in code, the managers over the shipped configuration, and the map systems.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "engine/core/templates.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/triggerable.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_road_builder.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/utilities/animation_curves/curves.h"
#include "tests/support/minimal_managers.h"

namespace MapTest {

using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;

// Builds a small map in code and starts the managers and map systems over it for tests. A subclass
// calls BuildDefaultMap and adds its systems to the inactive systems object, a test may put a
// saved game in the store, and Start then activates the managers first and the systems second.
// Region ties together the components AddRegion creates for one region, so that tests reach them
// by id through Reg and press the purchase button through Click. Its members are plain pointers
// into objects under the map, and nothing here deletes them.
struct Region {
    CRegion* R = nullptr;
    CArea* Area = nullptr;
    CAreaUnlock* Lock = nullptr;
};

// Regions 1 (start) - 2 - 4 and 1 - 3; a city and a power plant in region 1, a water works in
// region 2. A fixture subclass adds the systems under test before Start().
struct MapFixture : ::testing::Test {
    MapFixture() {
        // Installed at construction rather than in Start, so a test can write a saved game first
        // and have the managers start from it.
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        configs = TestSupport::LoadShippedConfigs();
        RegisterTemplates();
    }
    ~MapFixture() override {
        // This body runs before the members are destroyed, so the templates and the store are let
        // go while runtime still exists.
        Templates::Clear();
        SettingsStore::Install(nullptr);
    }

    static void RegisterTemplates() {
        Templates::Register("Road", [](GameObject& go) {
            auto& line = go.AddComponent<LineRenderer>();
            line.SetStartWidth(0.1f);
            line.SetEndWidth(0.1f);
            // The line renderer is added first because CRoad keeps a pointer to it.
            go.AddComponent<CRoad>().Line = &line;
        });
        for (const char* name : {"BatchElectricity", "BatchWater", "BatchFood", "Coin"}) {
            // An empty builder is enough here: the name has to be registered, but the object gets
            // no components.
            Templates::Register(name, [](GameObject&) {});
        }
        const std::pair<const char*, ResourceType> icons[] = {
            {"RequisitionIconElectricity", ResourceType::Electricity},
            {"RequisitionIconWater", ResourceType::Water},
            {"RequisitionIconFood", ResourceType::Food}};
        for (const auto& [name, type] : icons) {
            // The init-capture copies the type into the builder, which outlives this function's
            // local array; a plain capture of a structured binding is not allowed before C++20.
            Templates::Register(name, [type = type](GameObject& go) {
                auto& icon = go.AddComponent<CRequisitionIcon>();
                icon.Type = type;
                icon.ParentTransform = &go.GetTransform();
            });
        }
    }

    // Creates the region with two child branches, Area and Lock, so the lock's buttons do not sit
    // under the area that holds the buildings. The returned reference points into regions and
    // stays valid only while the vector does not grow past its reserved capacity.
    Region& AddRegion(int id) {
        GameObject& go = GameObject::Create("Region " + std::to_string(id), &map->GetTransform());
        Region& r = regions.emplace_back();
        r.R = &go.AddComponent<CRegion>();
        r.R->UniqueID = id;
        GameObject& areaObject = GameObject::Create("Area", &go.GetTransform());
        r.Area = &areaObject.AddComponent<CArea>();
        // Cycles through palettes 0 to 2: regions 1, 2, 3 and 4 get 1, 2, 0 and 1.
        r.Area->ColorPaletteNumber = id % 3;
        r.Area->StateSprite = &areaObject.AddComponent<SpriteRenderer>();
        r.Area->StateBorderSprite = &GameObject::Create("Border", &areaObject.GetTransform())
                                         .AddComponent<SpriteRenderer>();
        r.R->ChildAreas.push_back(r.Area);
        GameObject& lockObject = GameObject::Create("Lock", &go.GetTransform());
        r.Lock = &lockObject.AddComponent<CAreaUnlock>();
        r.R->AreaLock = r.Lock;
        r.Lock->LockedGO = &GameObject::Create("Padlock", &lockObject.GetTransform());
        r.Lock->EnoughButtonObject = &GameObject::Create("Enough", &lockObject.GetTransform());
        r.Lock->NotEnoughButtonObject =
            &GameObject::Create("NotEnough", &lockObject.GetTransform());
        r.Lock->EnoughCostLabel = &r.Lock->EnoughButtonObject->AddComponent<TextRenderer>();
        r.Lock->NotEnoughCostLabel = &r.Lock->NotEnoughButtonObject->AddComponent<TextRenderer>();
        // Click sends its event to this dispatcher, so it must be on the same object as the
        // Triggerable added next.
        r.Lock->EnoughButtonObject->AddComponent<PointerEventDispatcher>();
        r.Lock->UnlockForMoneyButton =
            &r.Lock->EnoughButtonObject->AddComponent<Brimlet::Modules::Input::Triggerable>();
        return r;
    }
    // Links both ways, since each region keeps its own neighbour list. Call it once per pair: a
    // second call would add duplicates.
    static void Join(Region& a, Region& b) {
        a.R->NeighbourRegions.push_back(b.R);
        b.R->NeighbourRegions.push_back(a.R);
    }

    // Places the building under the region's area and lists it there by kind. A City gets a CCity
    // and ignores `resource`; any other type gets a CResource, so small resources go through
    // AddSmall instead.
    CBuilding& AddBuilding(int id, Region& region, glm::vec3 at, BuildingType type,
                           ResourceType resource = ResourceType::Empty) {
        GameObject& go =
            GameObject::Create("Building " + std::to_string(id), &region.Area->GetTransform());
        go.GetTransform().SetPosition(at);
        auto& b = go.AddComponent<CBuilding>();
        b.UniqueID = id;
        b.Type = type;
        b.ParentRegion = region.R;
        b.ConnectionPosition = &go.GetTransform();
        if (type == BuildingType::City) {
            region.Area->Cities.push_back(&go.AddComponent<CCity>());
        } else {
            auto& r = go.AddComponent<CResource>();
            r.Type = resource;
            region.Area->Resources.push_back(&r);
        }
        // The id is the key by which saved roads name their ends, so it must be unique across the
        // map, small resources included.
        continent->BuildingsById.InsertOrAssign(id, &b);
        return b;
    }

    // A small resource of `parent`'s city, with its plate.
    CBuilding& AddSmall(int id, CBuilding& parent, glm::vec3 at) {
        GameObject& go = GameObject::Create("Small " + std::to_string(id), &parent.GetTransform());
        go.GetTransform().SetPosition(at);
        auto& b = go.AddComponent<CBuilding>();
        b.UniqueID = id;
        b.Type = BuildingType::SmallResource;
        b.ParentRegion = parent.ParentRegion;
        b.ConnectionPosition = &go.GetTransform();
        GameObject& plate = GameObject::Create("Plate", &go.GetTransform());
        b.PlateRenderer = &plate.AddComponent<SpriteRenderer>();
        auto& small = go.AddComponent<CSmallResource>();
        // `parent` must have been added as a City, because its CCity is dereferenced below.
        CCity* owner = parent.GetGameObject().GetComponent<CCity>();
        small.ParentCity = owner;
        owner->ChildResources.push_back(&small);
        continent->BuildingsById.InsertOrAssign(id, &b);
        return b;
    }
    // Must run before Start, which reads the continent's start region. The four references are
    // held across later AddRegion calls, which works because regions has room reserved.
    void BuildDefaultMap() {
        Region& r1 = AddRegion(1);
        Region& r2 = AddRegion(2);
        Region& r3 = AddRegion(3);
        Region& r4 = AddRegion(4);
        Join(r1, r2);
        Join(r1, r3);
        Join(r2, r4);
        continent->StartRegion = r1.R;
        // Ids 10 and 20 are also written into saved games by tests, as the two ends of a
        // constructed road, so changing them here breaks those tests.
        city = &AddBuilding(10, r1, {0.0f, 0.0f, 0.0f}, BuildingType::City);
        plant = &AddBuilding(20, r1, {3.0f, 0.0f, 0.0f}, BuildingType::Resource,
                             ResourceType::Electricity);
        waterWorks =
            &AddBuilding(30, r2, {0.0f, 4.0f, 0.0f}, BuildingType::Resource, ResourceType::Water);
    }

    // The managers start (a new game unless the store holds one), then the systems' object.
    void Start() {
        GameObject& pool = GameObject::Create("Pool");
        auto& templatePool = pool.AddComponent<TemplatePool>();
        GameObject& managers = GameObject::Create("Managers");
        // Kept inactive while it is assembled, so the start continent and region are set before
        // the managers become active.
        managers.SetActive(false);
        config = &managers.AddComponent<MConfig>(configs);
        config->StartContinent = continent;
        config->StartRegion = continent->StartRegion;
        data = &managers.AddComponent<MData>();
        meta = &managers.AddComponent<MMeta>();
        managers.AddComponent<MPool>(&templatePool, std::vector<const Template*>{});
        managers.AddComponent<MRoadBuilder>();
        managers.SetActive(true);
        // Activated after the managers, which the systems rely on for configuration and game data.
        systems->SetActive(true);
        runtime.RunFrames(4);
    }

    Region& Reg(int id) {
        for (Region& r : regions) {
            if (r.R->UniqueID == id) {
                return r;
            }
        }
        // An unknown id fails loudly here instead of handing back a wrong region.
        throw std::out_of_range("region");
    }
    AreaState StateOf(int id) { return Reg(id).R->CurrentState.Value(); }
    CCity& City() { return *city->GetGameObject().GetComponent<CCity>(); }
    // Executes the click directly on the dispatcher, with no screen position or raycast. It does
    // not check whether the button is shown, so tests can also click a hidden one.
    void Click(Region& r) {
        PointerEventData event;
        r.Lock->EnoughButtonObject->GetComponent<PointerEventDispatcher>()->Execute(
            PointerEventKind::PointerClick, event);
    }
    // Counts 60 frames to a second; adding 0.5 rounds to the nearest frame, so 1.05 s gives 63
    // frames and 1.0 / 60.0 gives exactly one.
    void RunSeconds(double seconds) { runtime.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Declared first so that it is constructed before the initialisers below create game objects,
    // and destroyed after the other members.
    Runtime runtime;
    LogCapture log;
    Veltra::Configs::ConfigSet configs;
    GameObject* map = &GameObject::Create("Map");
    CContinent* continent = &map->AddComponent<CContinent>();
    // Starts inactive so that systems added by a subclass wait for Start, when the managers are
    // there.
    GameObject* systems = [] {
        GameObject& go = GameObject::Create("Systems");
        go.SetActive(false);
        return &go;
    }();
    // Room for eight regions up front: a ninth would reallocate and invalidate the Region
    // references already handed out.
    std::vector<Region> regions = [] {
        std::vector<Region> v;
        v.reserve(8);
        return v;
    }();
    // Null until BuildDefaultMap sets these three; the manager pointers below are null until
    // Start.
    CBuilding* city = nullptr;
    CBuilding* plant = nullptr;
    CBuilding* waterWorks = nullptr;
    MConfig* config = nullptr;
    MData* data = nullptr;
    MMeta* meta = nullptr;
};

}  // namespace MapTest
