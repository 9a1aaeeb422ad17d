// Map entities from the file: one object per continent, region, lock, area and building, with
// the references between them and the pointer pieces that make buildings draggable.
#include "game/scenes/map_builder.h"

#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/physics/collider_2d_shapes.h"
#include "framework/modules/input/triggerable.h"
#include "game/components/map_components.h"
#include "game/world/map_validation.h"
#include "game/world/polygon.h"

namespace Veltra::Scenes {
namespace {

using namespace Components;
using Brimlet::Modules::Input::Triggerable;

constexpr float kBuildingPickRadius = 0.3f;  // world units around a building a finger hits
constexpr float kButtonHalfWidth = 0.45f;
constexpr float kButtonHalfHeight = 0.2f;

glm::vec3 At(const World::MapPoint& p) {
    return {p.at(0), p.at(1), 0.0f};
}

std::vector<World::Vec2> Ring(const World::MapPolygon& polygon) {
    std::vector<World::Vec2> ring;
    ring.reserve(polygon.size());
    for (const auto& p : polygon) {
        ring.push_back({p.at(0), p.at(1)});
    }
    return ring;
}

// Something a finger can press: a collider, the dispatcher the event system talks to, and the
// trigger that scripts attach handlers through.
Triggerable& MakePressable(Engine::GameObject& object) {
    object.AddComponent<Engine::PointerEventDispatcher>();
    return object.AddComponent<Triggerable>();
}

CAreaUnlock& BuildLock(Engine::GameObject& regionObject, const World::RegionRecord& record) {
    Engine::GameObject& lockObject =
        Engine::GameObject::Create("Lock", &regionObject.GetTransform());
    lockObject.GetTransform().SetPosition(At(record.LockPosition));
    auto& lock = lockObject.AddComponent<CAreaUnlock>();
    lock.LockedGO = &Engine::GameObject::Create("Padlock", &lockObject.GetTransform());

    auto makeButton = [&](const char* name) -> Engine::GameObject& {
        Engine::GameObject& button = Engine::GameObject::Create(name, &lockObject.GetTransform());
        button.SetActive(false);
        return button;
    };
    lock.EnoughButtonObject = &makeButton("EnoughButton");
    lock.NotEnoughButtonObject = &makeButton("NotEnoughButton");
    auto& box = lock.EnoughButtonObject->AddComponent<Engine::BoxCollider2D>();
    box.SetSize({2 * kButtonHalfWidth, 2 * kButtonHalfHeight});
    lock.UnlockForMoneyButton = &MakePressable(*lock.EnoughButtonObject);
    return lock;
}

}  // namespace

BuiltMap BuildMap(const World::MapFile& map, std::string_view fileName, int paletteSize,
                  Engine::Transform* parent) {
    World::MapRules rules;
    rules.PaletteSize = paletteSize;
    const std::vector<std::string> problems = World::ValidateMap(map, fileName, rules);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            Engine::Log::Error(problem);
        }
        return {};
    }

    // The whole map wakes at once, like a loaded scene: every reference is in place by then.
    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.BeginCreationBatch();

    BuiltMap built;
    Engine::GameObject& continentObject = Engine::GameObject::Create(map.Continent.Name, parent);
    auto& continent = continentObject.AddComponent<CContinent>();
    continent.UniqueID = map.Continent.UniqueID;
    continent.Name = map.Continent.Name;
    continent.MinMaxZoomSize = {map.Continent.MinMaxZoomSize.at(0),
                                map.Continent.MinMaxZoomSize.at(1)};
    continent.DefaultZoom = map.Continent.DefaultZoom;
    const auto& bounds = map.Continent.CameraBoundsRect;
    continent.CameraBoundsRect = {bounds.at(0), bounds.at(1), bounds.at(2), bounds.at(3)};
    built.Continent = &continent;

    struct PlacedArea {
        CArea* Area;
        std::vector<World::Vec2> Ring;
    };
    std::unordered_map<int32_t, CRegion*> regions;
    std::vector<PlacedArea> areas;
    for (const World::RegionRecord& record : map.Regions) {
        Engine::GameObject& regionObject = Engine::GameObject::Create(
            "Region " + std::to_string(record.UniqueID), &continentObject.GetTransform());
        auto& region = regionObject.AddComponent<CRegion>();
        region.UniqueID = record.UniqueID;
        region.AreaLock = &BuildLock(regionObject, record);
        regions[record.UniqueID] = &region;
        for (const World::AreaRecord& areaRecord : record.Areas) {
            Engine::GameObject& areaObject =
                Engine::GameObject::Create("Area", &regionObject.GetTransform());
            auto& area = areaObject.AddComponent<CArea>();
            area.ColorPaletteNumber = areaRecord.ColorPaletteNumber;
            region.ChildAreas.push_back(&area);
            areas.push_back({&area, Ring(areaRecord.Polygon)});
        }
        if (record.UniqueID == map.Continent.StartRegion) {
            built.StartRegion = &region;
            built.StartArea = region.ChildAreas.empty() ? nullptr : region.ChildAreas.front();
        }
    }
    for (const World::RegionRecord& record : map.Regions) {
        for (int32_t neighbour : record.NeighbourRegions) {
            regions[record.UniqueID]->NeighbourRegions.push_back(regions.at(neighbour));
        }
    }
    continent.StartRegion = built.StartRegion;

    std::unordered_map<int32_t, CCity*> cities;
    for (const World::BuildingRecord& record : map.Buildings) {
        const World::Vec2 point{record.Position.at(0), record.Position.at(1)};
        CArea* home = nullptr;
        for (const PlacedArea& placed : areas) {
            if (World::Contains(placed.Ring, point)) {
                home = placed.Area;
                break;
            }
        }
        Engine::Transform* under =
            home != nullptr ? &home->GetTransform() : &continentObject.GetTransform();
        Engine::GameObject& object =
            Engine::GameObject::Create("Building " + std::to_string(record.UniqueID), under);
        object.GetTransform().SetPosition(At(record.Position));
        auto& building = object.AddComponent<CBuilding>();
        building.Type = record.Type;
        building.UniqueID = record.UniqueID;
        building.ParentRegion = regions.at(record.Region);
        building.ConnectionPosition = &object.GetTransform();

        auto& pick = object.AddComponent<Engine::CircleCollider2D>();
        pick.SetRadius(kBuildingPickRadius);
        Triggerable& trigger = MakePressable(object);
        object.AddComponent<CDraggable>(&trigger);
        object.AddComponent<CHoverable>(&trigger);

        switch (record.Type) {
            case BuildingType::City: {
                auto& city = object.AddComponent<CCity>();
                city.ColorNumber = record.ColorNumber;
                object.AddComponent<CClickable>().Trig = &trigger;
                cities[record.UniqueID] = &city;
                if (home != nullptr) {
                    home->Cities.push_back(&city);
                }
                break;
            }
            case BuildingType::Resource: {
                auto& resource = object.AddComponent<CResource>();
                resource.Type = record.ResourceType;
                if (home != nullptr) {
                    home->Resources.push_back(&resource);
                }
                break;
            }
            case BuildingType::SmallResource:
                object.AddComponent<CSmallResource>();
                break;
        }
        continent.BuildingsById.InsertOrAssign(record.UniqueID, &building);
    }
    // Small resources know their city only once every city exists.
    for (const World::BuildingRecord& record : map.Buildings) {
        if (record.Type != BuildingType::SmallResource) {
            continue;
        }
        CBuilding* building = *continent.BuildingsById.TryGet(record.UniqueID);
        auto* small = building->GetGameObject().GetComponent<CSmallResource>();
        CCity* city = cities.at(record.ParentCity);
        small->ParentCity = city;
        city->ChildResources.push_back(small);
    }

    runtime.EndCreationBatch();
    return built;
}

}  // namespace Veltra::Scenes
