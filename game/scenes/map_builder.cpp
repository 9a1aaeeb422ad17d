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
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "framework/modules/input/triggerable.h"
#include "game/components/map_components.h"
#include "game/scenes/map_art.h"
#include "game/scenes/map_borders.h"
#include "game/world/map_validation.h"
#include "game/world/polygon.h"

namespace Veltra::Scenes {
namespace {

using namespace Components;
using Brimlet::Modules::Input::Triggerable;

constexpr float kBuildingPickRadius = 0.3f;  // world units around a building a finger hits
constexpr float kButtonHalfWidth = 0.45f;
constexpr float kButtonHalfHeight = 0.2f;
// The price tag's coin, centred on the plate's left end.
constexpr float kCoinX = -0.42f;
constexpr float kPadlockPickRadius = 0.3f;
constexpr float kCoinScale = 0.95f;
// Drawing order of the map's layers, back to front.
constexpr int kAreaBorderOrder = 0;
constexpr int kAreaOrder = 1;
constexpr int kContinentBorderOrder = 2;  // over every fill, beneath everything standing on them
// Small resources also use the two orders below this one: 29 for the coloured disc and 28 for the
// link to the city.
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

// Puts the picture on a child object, so its scale leaves the owner's collider and other children
// alone. The returned renderer sits on that child, and its transform is the picture's own.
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
    // The mean of the corner points, not the centre of the surface: many corners on one side pull
    // it that way.
    glm::vec2 centre{0.0f};
    for (const auto& p : ring) {
        outline.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
        centre += outline.back();
    }
    // An empty ring keeps the centre at zero instead of dividing by zero.
    if (!outline.empty()) {
        centre /= static_cast<float>(outline.size());
    }
    Engine::GameObject& object = area.GetGameObject();
    Engine::GameObject& border = Engine::GameObject::Create("Border", &object.GetTransform());
    area.StateBorderSprite = &border.AddComponent<Engine::SpriteRenderer>();
    // The border has to take its shape before the loop below shrinks the same points in place.
    area.StateBorderSprite->SetShape(outline);
    area.StateBorderSprite->SetSortingOrder(kAreaBorderOrder);
    area.StateBorderSprite->SetStatic(true);
    for (glm::vec2& p : outline) {
        // A corner 2 units from the centre moves to 1.97, leaving a rim of 0.03; corners closer to
        // the centre get a thinner one.
        p = centre + (p - centre) * kAreaInset;
    }
    Engine::GameObject& fill = Engine::GameObject::Create("Fill", &object.GetTransform());
    area.StateSprite = &fill.AddComponent<Engine::SpriteRenderer>();
    area.StateSprite->SetShape(outline);
    area.StateSprite->SetSortingOrder(kAreaOrder);
    area.StateSprite->SetStatic(true);
}

// Map points are flat, so everything placed through this stands at z 0, in front of the camera at
// z -20.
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
    // The collider is left to the caller, since its shape differs: a box for the unlock button, a
    // circle for buildings.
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
        // A coin on the left end says what the tag asks for; the price moves over for it.
        Engine::GameObject& coin = Engine::GameObject::Create("Coin", &button.GetTransform());
        coin.GetTransform().SetLocalPosition({kCoinX, 0.0f, 0.0f});
        AddPicture(coin, MapArt::Coin(), Engine::Color::White(), kLockOrder + 1, kCoinScale);
        Engine::GameObject& label = Engine::GameObject::Create("Price", &button.GetTransform());
        label.GetTransform().SetLocalPosition({0.07f, 0.0f, 0.0f});
        auto& text = label.AddComponent<Engine::TextRenderer>();
        text.SetFontSize(0.28f);
        text.SetSortingOrder(kLockOrder + 1);
        return text;
    };
    // A deep green: white on the lighter green it had could hardly be read either.
    lock.EnoughCostLabel = &dress(*lock.EnoughButtonObject, {0.15f, 0.50f, 0.22f, 1.0f});
    // A dark slate plate stands out from the locked land of every colour scheme (a mid grey one
    // vanished into the darker one); its price in a pale grey keeps the greyed look.
    lock.NotEnoughCostLabel = &dress(*lock.NotEnoughButtonObject, {0.24f, 0.27f, 0.32f, 1.0f});
    lock.NotEnoughCostLabel->SetColor({0.86f, 0.88f, 0.91f, 1.0f});
    // The plate and the coin on its left end: the coin sticks out past the plate, and it is what
    // the eye (and the finger) goes to.
    const float left = kCoinX - 0.5f * kCoinScale * MapArt::Coin()->Size().x;
    for (Engine::GameObject* tag : {lock.EnoughButtonObject, lock.NotEnoughButtonObject}) {
        tag->AddComponent<Engine::PolygonCollider2D>().SetPoints(
            {{left, -kButtonHalfHeight},
             {kButtonHalfWidth, -kButtonHalfHeight},
             {kButtonHalfWidth, kButtonHalfHeight},
             {left, kButtonHalfHeight}});
    }
    lock.UnlockForMoneyButton = &MakePressable(*lock.EnoughButtonObject);
    lock.NotEnoughButton = &MakePressable(*lock.NotEnoughButtonObject);
    lock.LockedGO->AddComponent<Engine::CircleCollider2D>().SetRadius(kPadlockPickRadius);
    lock.PadlockButton = &MakePressable(*lock.LockedGO);
    return lock;
}

// What the passes hand on to each other while the map is put together.
struct MapUnderConstruction {
    // Pairs an area with its full outline, because the fill that is drawn is shrunk and would miss
    // buildings close to the edge.
    struct PlacedArea {
        CArea* Area;
        std::vector<World::Vec2> Ring;
    };
    CContinent* Continent = nullptr;
    // The tables hold plain pointers to components that belong to their game objects; they serve
    // lookups during the build and are dropped with this struct.
    std::unordered_map<int32_t, CRegion*> Regions;
    std::vector<PlacedArea> Areas;
    std::unordered_map<int32_t, CCity*> Cities;
    BuiltMap Built;
};

// A null parent, as the main scene passes, makes the continent a root object.
CContinent& BuildContinent(const World::ContinentRecord& record, Engine::Transform* parent) {
    Engine::GameObject& object = Engine::GameObject::Create(record.Name, parent);
    auto& continent = object.AddComponent<CContinent>();
    continent.UniqueID = record.UniqueID;
    continent.Name = record.Name;
    // Smallest zoom first, then the largest; the map camera starts at the second.
    continent.MinMaxZoomSize = {record.MinMaxZoomSize.at(0), record.MinMaxZoomSize.at(1)};
    continent.DefaultZoom = record.DefaultZoom;
    const auto& bounds = record.CameraBoundsRect;
    // Left, bottom, width and height, as the map camera reads them: (-4, -3, 8, 6) is centred on
    // (0, 0).
    continent.CameraBoundsRect = {bounds.at(0), bounds.at(1), bounds.at(2), bounds.at(3)};
    return continent;
}

// A region with its lock and its areas; the start region and its first area are noted.
void BuildRegion(MapUnderConstruction& m, const World::RegionRecord& record, int32_t startRegion) {
    Engine::GameObject& regionObject = Engine::GameObject::Create(
        "Region " + std::to_string(record.UniqueID), &m.Continent->GetTransform());
    auto& region = regionObject.AddComponent<CRegion>();
    region.UniqueID = record.UniqueID;
    region.AreaLock = &BuildLock(regionObject, record);
    m.Regions[record.UniqueID] = &region;
    for (const World::AreaRecord& areaRecord : record.Areas) {
        Engine::GameObject& areaObject =
            Engine::GameObject::Create("Area", &regionObject.GetTransform());
        auto& area = areaObject.AddComponent<CArea>();
        area.ColorPaletteNumber = areaRecord.ColorPaletteNumber;
        region.ChildAreas.push_back(&area);
        m.Areas.push_back({&area, Ring(areaRecord.Polygon)});
        DressArea(area, m.Areas.back().Ring);
        for (const World::MapPoint& p : areaRecord.Polygon) {
            area.Outline.emplace_back(p.at(0), p.at(1));
        }
    }
    if (record.UniqueID == startRegion) {
        m.Built.StartRegion = &region;
        m.Built.StartArea = region.ChildAreas.empty() ? nullptr : region.ChildAreas.front();
    }
}

// Every region exists by now; the checked file names only regions it has.
void LinkNeighbourRegions(MapUnderConstruction& m,
                          const std::vector<World::RegionRecord>& records) {
    for (const World::RegionRecord& record : records) {
        for (int32_t neighbour : record.NeighbourRegions) {
            // The link goes one way, as listed: region 1 naming 2 does not make 1 a neighbour of 2
            // unless 2 names it as well.
            m.Regions[record.UniqueID]->NeighbourRegions.push_back(m.Regions.at(neighbour));
        }
    }
}

// Tests the areas in the order they were built and takes the first that contains the point, so the
// earlier one wins where two overlap. Null means the point lies in no area.
CArea* AreaContaining(const MapUnderConstruction& m, const World::MapPoint& position) {
    const World::Vec2 point{position.at(0), position.at(1)};
    for (const MapUnderConstruction::PlacedArea& placed : m.Areas) {
        if (World::Contains(placed.Ring, point)) {
            return placed.Area;
        }
    }
    return nullptr;
}

// Adds what a city needs beyond a plain building and enters it in the city table. It reuses the
// building's trigger, so clicks, drags and hovering come through the same component.
void DressCity(MapUnderConstruction& m, CBuilding& building, CArea* home,
               const World::BuildingRecord& record, Engine::SpriteRenderer& look,
               Triggerable& trigger) {
    Engine::GameObject& object = building.GetGameObject();
    auto& city = object.AddComponent<CCity>();
    city.ColorNumber = record.ColorNumber;
    city.BuildingRenderer = &look;
    city.BuildingRendererParent = &look.GetTransform();
    object.AddComponent<CClickable>().Trig = &trigger;
    m.Cities[record.UniqueID] = &city;
    // A city outside every area is listed in none, but small resources still find it through the
    // table.
    if (home != nullptr) {
        home->Cities.push_back(&city);
    }
}

void DressResource(CBuilding& building, CArea* home, const World::BuildingRecord& record) {
    auto& resource = building.GetGameObject().AddComponent<CResource>();
    resource.Type = record.ResourceType;
    // Types 0 to 2 have a colour of their own; from 3 up the index is held at 3, the light grey,
    // and so stays inside the array.
    building.PlateRenderer->SetColor(kResourcePlateColors[static_cast<size_t>(
        std::min<int>(static_cast<int>(record.ResourceType), 3))]);
    if (home != nullptr) {
        home->Resources.push_back(&resource);
    }
}

void DressSmallResource(CBuilding& building, Engine::SpriteRenderer& look) {
    Engine::GameObject& object = building.GetGameObject();
    // The growth animation scales these holders from 0 to 1; the pictures below keep their own
    // size.
    auto& smallResource = object.AddComponent<CSmallResource>();
    Engine::GameObject& coloured =
        Engine::GameObject::Create("ColoredPlate", &object.GetTransform());
    smallResource.ColoredPlateParent = &coloured.GetTransform();
    // Drawn behind the building's own plate and larger, 0.4 against 0.3, so that it shows as a
    // coloured ring around it.
    smallResource.ColoredPlateRenderer =
        &AddPicture(coloured, MapArt::Disc(), Engine::Color::White(), kPlateOrder - 1, 0.4f);
    Engine::GameObject& wrap = Engine::GameObject::Create("BuildingParent", &object.GetTransform());
    // The picture moves from the building into the wrapper, where both scales multiply: with the
    // wrapper at 0.5, the picture's 0.35 is shown as 0.175.
    look.GetTransform().SetParent(&wrap.GetTransform());
    smallResource.BuildingRenderer = &look;
    smallResource.BuildingParent = &wrap.GetTransform();
    // The short link to the city, grey until a road gives the resource its type.
    Engine::GameObject& connector = Engine::GameObject::Create("Connector", &object.GetTransform());
    auto& link = connector.AddComponent<Engine::LineRenderer>();
    // LinkSmallResources sets both ends as world positions, so the line must not add its own
    // transform to them.
    link.SetUseWorldSpace(true);
    link.SetStartWidth(0.05f);
    link.SetEndWidth(0.05f);
    link.SetStartColor(kLinkColor);
    link.SetEndColor(kLinkColor);
    link.SetSortingOrder(kPlateOrder - 2);
    smallResource.Connector = &connector.GetTransform();
    smallResource.Line = &link;
}

// A building in the area that contains it (else on the continent itself), pressable and
// draggable, with its plate and picture, then what its type adds.
void BuildBuilding(MapUnderConstruction& m, const World::BuildingRecord& record) {
    // The area is found by position, whereas the parent region below comes from the record; the
    // two are looked up independently.
    CArea* home = AreaContaining(m, record.Position);
    Engine::Transform* under =
        home != nullptr ? &home->GetTransform() : &m.Continent->GetTransform();
    Engine::GameObject& object =
        Engine::GameObject::Create("Building " + std::to_string(record.UniqueID), under);
    // A world position again, so the building stands in the same place whether its parent is an
    // area or the continent.
    object.GetTransform().SetPosition(At(record.Position));
    auto& building = object.AddComponent<CBuilding>();
    building.Type = record.Type;
    building.UniqueID = record.UniqueID;
    // Needs the region table complete, which is why buildings follow all the regions.
    building.ParentRegion = m.Regions.at(record.Region);
    building.ConnectionPosition = &object.GetTransform();

    // The pick radius is the same for all buildings, although small ones are drawn with a smaller
    // plate and picture.
    auto& pick = object.AddComponent<Engine::CircleCollider2D>();
    pick.SetRadius(kBuildingPickRadius);
    // One trigger per building, shared by dragging, hovering and, for cities, clicking.
    Triggerable& trigger = MakePressable(object);
    object.AddComponent<CDraggable>(&trigger);
    object.AddComponent<CHoverable>(&trigger);

    Engine::GameObject& plate = Engine::GameObject::Create("Plate", &object.GetTransform());
    building.PlateParent = &plate.GetTransform();
    const bool small = record.Type == BuildingType::SmallResource;
    building.PlateRenderer = &AddPicture(plate, MapArt::Disc(), Engine::Color::White(), kPlateOrder,
                                         small ? 0.3f : 0.5f);
    // Both kinds of resource show the factory; size and plate tell them apart.
    const MapArt::SpritePtr picture =
        record.Type == BuildingType::City ? MapArt::House() : MapArt::Factory();
    Engine::SpriteRenderer& look = AddPicture(object, picture, {0.3f, 0.33f, 0.38f, 1.0f},
                                              kBuildingOrder, small ? 0.35f : 0.6f);
    // The type's part comes after plate and picture, because the helpers recolour the plate or
    // take over the picture's renderer.
    switch (record.Type) {
        case BuildingType::City:
            DressCity(m, building, home, record, look, trigger);
            break;
        case BuildingType::Resource:
            DressResource(building, home, record);
            break;
        case BuildingType::SmallResource:
            DressSmallResource(building, look);
            break;
    }
    // Every building is entered, whatever its type; LinkSmallResources relies on that when it
    // looks one up without checking.
    m.Continent->BuildingsById.InsertOrAssign(record.UniqueID, &building);
}

// Small resources know their city only once every city exists; they are shown and hidden with
// it.
void LinkSmallResources(MapUnderConstruction& m,
                        const std::vector<World::BuildingRecord>& records) {
    for (const World::BuildingRecord& record : records) {
        if (record.Type != BuildingType::SmallResource) {
            continue;
        }
        CBuilding* building = *m.Continent->BuildingsById.TryGet(record.UniqueID);
        auto* small = building->GetGameObject().GetComponent<CSmallResource>();
        // The parent city is looked up by id and has to be in the table, so this pass cannot be
        // merged into the building loop: a small resource may precede its city in the file.
        CCity* city = m.Cities.at(record.ParentCity);
        // Takes the resource out of its area or continent and puts it under the city, whose active
        // state it then follows.
        building->GetTransform().SetParent(&city->GetTransform());
        small->ParentCity = city;
        // Both ends are read after the move to the new parent; the line starts at the resource and
        // ends at the city.
        const std::array<glm::vec3, 2> link{building->GetTransform().Position(),
                                            city->GetTransform().Position()};
        small->Line->SetPositions(link);
        city->ChildResources.push_back(small);
    }
}

bool ReportProblems(const World::MapFile& map, std::string_view fileName,
                    const World::MapRules& rules) {
    const std::vector<std::string> problems = World::ValidateMap(map, fileName, rules);
    for (const std::string& problem : problems) {
        Engine::Log::ForPlayer(problem);
    }
    return !problems.empty();
}

}  // namespace

BuiltMap BuildMap(const World::MapFile& map, std::string_view fileName,
                  const World::MapRules& rules, Engine::Transform* parent,
                  std::shared_ptr<Engine::Material> borderMaterial) {
    if (ReportProblems(map, fileName, rules)) {
        return {};
    }
    // The whole map wakes at once, like a loaded scene: every reference is in place by then.
    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.BeginCreationBatch();

    MapUnderConstruction m;
    m.Continent = &BuildContinent(map.Continent, parent);
    m.Built.Continent = m.Continent;
    for (const World::RegionRecord& record : map.Regions) {
        BuildRegion(m, record, map.Continent.StartRegion);
    }
    LinkNeighbourRegions(m, map.Regions);
    BuildContinentBorders(
        *m.Continent, map,
        borderMaterial != nullptr ? std::move(borderMaterial) : MakeBorderMaterial(),
        kContinentBorderOrder);
    m.Continent->StartRegion = m.Built.StartRegion;
    for (const World::BuildingRecord& record : map.Buildings) {
        BuildBuilding(m, record);
    }
    LinkSmallResources(m, map.Buildings);

    runtime.EndCreationBatch();
    return m.Built;
}

}  // namespace Veltra::Scenes
