// Map entities from the file: one object per continent, region, lock, area and building, with
// the references between them and the pointer pieces that make buildings draggable.
#include "game/scenes/map_builder.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/physics/collider_2d_shapes.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "framework/modules/input/triggerable.h"
#include "game/components/map_components.h"
#include "game/scenes/map_art.h"
#include "game/world/map_validation.h"
#include "game/world/polygon.h"

namespace Veltra::Scenes {
namespace {

using namespace Components;
using Brimlet::Modules::Input::Triggerable;

constexpr float kBuildingPickRadius = 0.3f;  // world units around a building a finger hits
constexpr float kButtonHalfWidth = 0.45f;
constexpr float kButtonHalfHeight = 0.2f;
// Drawing order of the map's layers, back to front.
constexpr int kAreaBorderOrder = 0;
constexpr int kAreaOrder = 1;
constexpr int kPlateOrder = 30;
constexpr Engine::Color kLinkColor{0.62f, 0.65f, 0.70f, 1.0f};
constexpr int kBuildingOrder = 31;
constexpr int kLockOrder = 50;
constexpr float kAreaInset = 0.985f;  // the border shows as the rim the fill leaves free

// Resource building plates before the systems colour anything; the look systems own colours.
constexpr Engine::Color kResourcePlateColors[4] = {{0.96f, 0.72f, 0.18f, 1.0f},
                                                   {0.23f, 0.61f, 0.92f, 1.0f},
                                                   {0.36f, 0.72f, 0.29f, 1.0f},
                                                   {0.8f, 0.8f, 0.8f, 1.0f}};

Engine::SpriteRenderer& AddPicture(Engine::GameObject& object, const MapArt::SpritePtr& sprite,
                                   Engine::Color color, int order, float scale) {
    Engine::GameObject& holder = Engine::GameObject::Create("Picture", &object.GetTransform());
    holder.GetTransform().SetLocalScale(glm::vec3(scale));
    auto& renderer = holder.AddComponent<Engine::SpriteRenderer>();
    renderer.SetSprite(sprite);
    renderer.SetColor(color);
    renderer.SetSortingOrder(order);
    return renderer;
}

// The fill shrunk towards the area's centre, over its full-size outline in the border colour.
void DressArea(CArea& area, const std::vector<World::Vec2>& ring) {
    std::vector<glm::vec2> outline;
    outline.reserve(ring.size());
    glm::vec2 centre{0.0f};
    for (const auto& p : ring) {
        outline.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
        centre += outline.back();
    }
    if (!outline.empty()) {
        centre /= static_cast<float>(outline.size());
    }
    Engine::GameObject& object = area.GetGameObject();
    Engine::GameObject& border = Engine::GameObject::Create("Border", &object.GetTransform());
    area.StateBorderSprite = &border.AddComponent<Engine::SpriteRenderer>();
    area.StateBorderSprite->SetShape(outline);
    area.StateBorderSprite->SetSortingOrder(kAreaBorderOrder);
    area.StateBorderSprite->SetStatic(true);
    for (glm::vec2& p : outline) {
        p = centre + (p - centre) * kAreaInset;
    }
    Engine::GameObject& fill = Engine::GameObject::Create("Fill", &object.GetTransform());
    area.StateSprite = &fill.AddComponent<Engine::SpriteRenderer>();
    area.StateSprite->SetShape(outline);
    area.StateSprite->SetSortingOrder(kAreaOrder);
    area.StateSprite->SetStatic(true);
}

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
    AddPicture(*lock.LockedGO, MapArt::Padlock(), Engine::Color::White(), kLockOrder, 0.55f);

    auto makeButton = [&](const char* name) -> Engine::GameObject& {
        Engine::GameObject& button = Engine::GameObject::Create(name, &lockObject.GetTransform());
        button.SetActive(false);
        return button;
    };
    lock.EnoughButtonObject = &makeButton("EnoughButton");
    lock.NotEnoughButtonObject = &makeButton("NotEnoughButton");
    auto dress = [](Engine::GameObject& button, Engine::Color color) -> Engine::TextRenderer& {
        AddPicture(button, MapArt::RoundBox(), color, kLockOrder, 2 * kButtonHalfWidth);
        Engine::GameObject& label = Engine::GameObject::Create("Price", &button.GetTransform());
        auto& text = label.AddComponent<Engine::TextRenderer>();
        text.SetFontSize(0.28f);
        text.SetSortingOrder(kLockOrder + 1);
        return text;
    };
    lock.EnoughCostLabel = &dress(*lock.EnoughButtonObject, {0.3f, 0.72f, 0.35f, 1.0f});
    lock.NotEnoughCostLabel = &dress(*lock.NotEnoughButtonObject, {0.6f, 0.62f, 0.65f, 1.0f});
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
            DressArea(area, areas.back().Ring);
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

        Engine::GameObject& plate = Engine::GameObject::Create("Plate", &object.GetTransform());
        building.PlateParent = &plate.GetTransform();
        const bool small = record.Type == BuildingType::SmallResource;
        building.PlateRenderer = &AddPicture(plate, MapArt::Disc(), Engine::Color::White(),
                                             kPlateOrder, small ? 0.3f : 0.5f);
        const MapArt::SpritePtr picture =
            record.Type == BuildingType::City ? MapArt::House() : MapArt::Factory();
        Engine::SpriteRenderer& look = AddPicture(object, picture, {0.3f, 0.33f, 0.38f, 1.0f},
                                                  kBuildingOrder, small ? 0.35f : 0.6f);
        switch (record.Type) {
            case BuildingType::City: {
                auto& city = object.AddComponent<CCity>();
                city.ColorNumber = record.ColorNumber;
                city.BuildingRenderer = &look;
                city.BuildingRendererParent = &look.GetTransform();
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
                building.PlateRenderer->SetColor(kResourcePlateColors[static_cast<size_t>(
                    std::min<int>(static_cast<int>(record.ResourceType), 3))]);
                if (home != nullptr) {
                    home->Resources.push_back(&resource);
                }
                break;
            }
            case BuildingType::SmallResource: {
                // The growth animation scales these holders from 0 to 1; the pictures below
                // keep their own size.
                auto& smallResource = object.AddComponent<CSmallResource>();
                Engine::GameObject& coloured =
                    Engine::GameObject::Create("ColoredPlate", &object.GetTransform());
                smallResource.ColoredPlateParent = &coloured.GetTransform();
                smallResource.ColoredPlateRenderer = &AddPicture(
                    coloured, MapArt::Disc(), Engine::Color::White(), kPlateOrder - 1, 0.4f);
                Engine::GameObject& wrap =
                    Engine::GameObject::Create("BuildingParent", &object.GetTransform());
                look.GetTransform().SetParent(&wrap.GetTransform());
                smallResource.BuildingRenderer = &look;
                smallResource.BuildingParent = &wrap.GetTransform();
                // The short link to the city, grey until a road gives the resource its type.
                Engine::GameObject& connector =
                    Engine::GameObject::Create("Connector", &object.GetTransform());
                auto& link = connector.AddComponent<Engine::LineRenderer>();
                link.SetUseWorldSpace(true);
                link.SetStartWidth(0.05f);
                link.SetEndWidth(0.05f);
                link.SetStartColor(kLinkColor);
                link.SetEndColor(kLinkColor);
                link.SetSortingOrder(kPlateOrder - 2);
                smallResource.Connector = &connector.GetTransform();
                smallResource.Line = &link;
                break;
            }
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
        // Shown and hidden with its city.
        building->GetTransform().SetParent(&city->GetTransform());
        small->ParentCity = city;
        const std::array<glm::vec3, 2> link{building->GetTransform().Position(),
                                            city->GetTransform().Position()};
        small->Line->SetPositions(link);
        city->ChildResources.push_back(small);
    }

    runtime.EndCreationBatch();
    return built;
}

}  // namespace Veltra::Scenes
