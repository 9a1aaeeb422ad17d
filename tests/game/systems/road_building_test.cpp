// Road building by dragging: the pair rules, the release that charges and builds, the refusals,
// hover counting, the selection line and the continent scale; the selection colour.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/ui/ui_text.h"
#include "game/configs/core_config.h"
#include "game/systems/es_road_building.h"
#include "game/systems/es_selection_logic.h"
#include "game/utilities/utility_calculations.h"
#include "tests/game/systems/map_ui_fixture.h"

namespace {
using namespace MapTest;
using Veltra::Systems::ESRoadBuilding;
using Veltra::Systems::ESSelectionLogic;
using Veltra::UI::UIPCostPopup;
using Veltra::Utilities::UtilityCalculations;

// Region 1: city 10 at the origin with small resources 11 (empty) and 12 (water), city 40
// with small resource 41 (empty), a power plant 20 and a farm 50. Region 2: the water works 30.
struct RoadBuildingTest : MapUiFixture {
    // Builds everything a drag touches but does not start the game: each test calls StartWithUi
    // itself, so it can still replace configs.Core first, as the test with the unknown road prefab
    // does. New buildings, their components, the line and the changed config are all in place
    // before the two systems are added.
    RoadBuildingTest() {
        BuildDefaultMap();
        Region& r1 = Reg(1);
        city2 = &AddBuilding(40, r1, {-4.0f, 0.0f, 0.0f}, BuildingType::City);
        farm =
            &AddBuilding(50, r1, {0.0f, -3.0f, 0.0f}, BuildingType::Resource, ResourceType::Food);
        small11 = &AddSmall(11, *city, {0.5f, 0.5f, 0.0f});
        small12 = &AddSmall(12, *city, {-0.5f, 0.5f, 0.0f});
        small41 = &AddSmall(41, *city2, {-4.5f, 0.5f, 0.0f});
        // Only small resource 12 carries a type. 11 and 41 stay Empty, which the "empty small"
        // rows of the pair table and the tests that drop a road on a small resource rely on.
        small12->GetGameObject().GetComponent<CSmallResource>()->Type.SetValue(ResourceType::Water);
        // Drag dereferences both components of its two buildings without a check, so a building
        // used in a drag has to be in this list or get them by hand, as "Plant 2" does later.
        for (CBuilding* b : {city, plant, waterWorks, city2, farm, small11, small12, small41}) {
            b->GetGameObject().AddComponent<CDraggable>();
            b->GetGameObject().AddComponent<CHoverable>();
        }
        // The line hangs below the systems object; the continent scale test expects the road
        // building system to hold exactly this one selection line.
        GameObject& lineObject = GameObject::Create("Line", &systems->GetTransform());
        line = &lineObject.AddComponent<LineRenderer>();
        // This width and the tiling of 4 below are the defaults the continent scale test computes
        // from: at scale 0.5 they become 0.1 and 8.
        line->SetStartWidth(0.2f);
        auto material = std::make_shared<Material>();
        material->SetTextureScale(Material::MainTexId(), {4.0f, 1.0f});
        line->SetSharedMaterial(material);
        // The shipped selection colour is white, which would not show a highlight here.
        auto core = std::make_shared<Veltra::Configs::CoreConfig>(*configs.Core);
        core->SelectionColor = {0.2f, 0.9f, 0.3f, 1.0f};
        configs.Core = core;
        roads = &systems->AddComponent<ESRoadBuilding>();
        systems->AddComponent<ESSelectionLogic>();
    }

    // Only for buildings with a CCity, here 10 and 40: the component is dereferenced unchecked, so
    // a plant or a small resource must not be passed.
    static CCity& CityOf(CBuilding& b) { return *b.GetGameObject().GetComponent<CCity>(); }
    static bool Connected(CBuilding& b, ResourceType t) {
        return CityOf(b).ResourceTypesConnected[t].Value();
    }

    // One finger: press on the source, hover over the target, drag, release over it.
    void Drag(CBuilding& from, CBuilding& to, bool secondFinger = false) {
        // One event serves the whole gesture and already points at the target. The enter and exit
        // calls, not the position, tell the system when the finger leaves one building and reaches
        // the other.
        PointerEventData e;
        e.Position = ScreenOf(to);
        auto& source = *from.GetGameObject().GetComponent<CHoverable>();
        auto& target = *to.GetGameObject().GetComponent<CHoverable>();
        auto& drag = *from.GetGameObject().GetComponent<CDraggable>();
        // The touches stay down until the Reset at the end, so a second finger is still counted at
        // the moment of release.
        Input::FeedTouchDown(1, {0.0f, 0.0f});
        if (secondFinger) {
            Input::FeedTouchDown(2, {10.0f, 0.0f});
        }
        source.OnMouseEnter.Execute(e);
        drag.OnDragStarted.Execute(e);
        drag.OnDragged.Execute(e);
        source.OnMouseExit.Execute(e);
        drag.OnDragged.Execute(e);
        // When source and target are the same building, its one enter and one exit have already
        // been sent above. Skipping the target's pair keeps enters and exits balanced, so no hover
        // count is carried into the next drag.
        if (&from != &to) {
            target.OnMouseEnter.Execute(e);
        }
        drag.OnDragged.Execute(e);
        // Read before the release, because afterwards the target is null and the popup closes. The
        // seen fields therefore hold what the player had in front of them at the last moment of
        // the drag.
        seenTarget = roads->TargetEntity();
        seenCost = roads->CurrentCost();
        seenPopup = CostPopupShown();
        seenPopupText = CostPopup().CostLabel->Text;
        // The release comes while the target is still hovered, hence before its exit. Charging and
        // building finish inside this call: tests compare money and ConstructedRoads right after
        // Drag without running a frame.
        drag.OnDragEnded.Execute(e);
        if (&from != &to) {
            target.OnMouseExit.Execute(e);
        }
        // Lifts the fed fingers; otherwise a later Drag in the same test would start with them
        // still down.
        Input::Reset();
    }
    double Money() { return data->CSD.Money.Value(); }
    UIPCostPopup& CostPopup() { return *Popup<UIPCostPopup>(); }
    bool CostPopupShown() { return CostPopup().IsOpen().Value(); }

    ESRoadBuilding* roads = nullptr;
    LineRenderer* line = nullptr;
    CBuilding* city2 = nullptr;
    CBuilding* farm = nullptr;
    CBuilding* small11 = nullptr;
    CBuilding* small12 = nullptr;
    CBuilding* small41 = nullptr;
    CBuilding* seenTarget = nullptr;
    // Says something about the current drag only when seenTarget is set: CurrentCost keeps the
    // last price after the finger has left a building. It is -1 until the first Drag.
    double seenCost = -1.0;
    bool seenPopup = false;
    std::string seenPopupText;
};

// Asks DecidePair directly, without a drag, and walks all rows on one map, so each row has to undo
// what it prepared. The ends of a valid road can differ from the buildings dragged between: small
// 12 onto small 41 gives a road from city 10 to city 40.
TEST_F(RoadBuildingTest, PairRulesForEverySourceAndTargetKind) {
    StartWithUi();
    // Connected sets only the city's flag for the type, which refuses the pair unless existing
    // types are allowed. Joined builds a real road between this very pair, which refuses it even
    // then.
    enum class Pre { None, Connected, Joined };
    struct Case {
        const char* Name;
        int Source;
        int Target;
        Pre Before;        // the target's city already has the road's type / a road of it
        bool CanExisting;  // a second road of a type allowed
        int DrawnEnd;      // 0: invalid
        // Ids of the buildings the road would join, in order from the source's side to the
        // target's. Unused in rows whose DrawnEnd is 0.
        int RoadA;
        int RoadB;
    };
    // Sources: plant 20 (electricity), small 12 of city 10 (water), small 11 (empty), city 10.
    // Targets: a resource, a city, another city's small resource, the own city and its small.
    const Case cases[] = {
        {"resource to resource", 20, 50, Pre::None, false, 0, 0, 0},
        {"resource to resource, allowed", 20, 50, Pre::None, true, 0, 0, 0},
        {"resource to city", 20, 10, Pre::None, false, 10, 20, 10},
        {"resource to connected city", 20, 10, Pre::Connected, false, 0, 0, 0},
        {"resource to connected city, allowed", 20, 10, Pre::Connected, true, 10, 20, 10},
        {"resource to joined city, allowed", 20, 10, Pre::Joined, true, 0, 0, 0},
        {"resource to small resource", 20, 41, Pre::None, false, 40, 20, 40},
        {"resource to small of connected city", 20, 41, Pre::Connected, false, 0, 0, 0},
        {"resource to small of connected city, allowed", 20, 41, Pre::Connected, true, 40, 20, 40},
        {"small to city", 12, 40, Pre::None, false, 40, 10, 40},
        {"small to connected city", 12, 40, Pre::Connected, false, 0, 0, 0},
        {"small to connected city, allowed", 12, 40, Pre::Connected, true, 40, 10, 40},
        {"small to its own city", 12, 10, Pre::None, true, 0, 0, 0},
        {"small to small", 12, 41, Pre::None, false, 40, 10, 40},
        {"small to small of connected city", 12, 41, Pre::Connected, false, 0, 0, 0},
        {"small to small of connected city, allowed", 12, 41, Pre::Connected, true, 40, 10, 40},
        {"small to a small of its own city", 12, 11, Pre::None, true, 0, 0, 0},
        {"small to resource", 12, 30, Pre::None, true, 0, 0, 0},
        {"empty small to city", 11, 40, Pre::None, true, 0, 0, 0},
        {"empty small to small", 11, 41, Pre::None, true, 0, 0, 0},
        {"city to city", 10, 40, Pre::None, true, 0, 0, 0},
        {"city to small", 10, 41, Pre::None, true, 0, 0, 0},
    };
    // Dereferences the lookup unchecked, so every id in the table must belong to a building of the
    // fixture.
    auto byId = [&](int id) { return *continent->BuildingsById.TryGet(id); };
    for (const Case& c : cases) {
        CBuilding& source = *byId(c.Source);
        CBuilding& target = *byId(c.Target);
        // The city whose flag is set for Pre::Connected: the target itself, or the parent of a
        // small resource. For resource targets it falls back to city 10, which has no effect
        // because those rows use Pre::None.
        CBuilding* targetCity = target.GetGameObject().GetComponent<CCity>() != nullptr
                                    ? &target
                                    : (c.Target == 41 ? city2 : city);
        // Matches what the source carries: electricity for plant 20, water for small 12. The empty
        // small resource and the city also get water here, but their rows are invalid and prepare
        // nothing, so the value is not used.
        const ResourceType type = c.Source == 20 ? ResourceType::Electricity : ResourceType::Water;
        std::vector<CRoad*> made;
        if (c.Before == Pre::Connected) {
            CityOf(*targetCity).ResourceTypesConnected[type].SetValue(true);
        } else if (c.Before == Pre::Joined) {
            // Kept so that the end of the row can take the road off both buildings again.
            made.push_back(
                Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>()->BuildNewRoad(
                    source, target, type));
        }
        const auto rule = ESRoadBuilding::DecidePair(source, target, c.CanExisting);
        EXPECT_EQ(rule.Valid, c.DrawnEnd != 0) << c.Name;
        // The rule's pointers are read only if it is valid, so a wrong refusal is reported under
        // the row's name by the check above instead of ending in a dereference of ends that may
        // not be set.
        if (c.DrawnEnd != 0 && rule.Valid) {
            EXPECT_EQ(rule.DrawnEnd->UniqueID, c.DrawnEnd) << c.Name;
            // Both the drawn line and the price go to the city, also when the finger is over its
            // small resource: for target 41 both ends are 40.
            EXPECT_EQ(rule.PricedEnd->UniqueID, c.DrawnEnd) << c.Name;
            EXPECT_EQ(rule.RoadA->UniqueID, c.RoadA) << c.Name;
            EXPECT_EQ(rule.RoadB->UniqueID, c.RoadB) << c.Name;
            // The city that gains the type is the one at the road's far end, never the source's
            // own city.
            EXPECT_EQ(rule.Connects, &CityOf(*rule.RoadB)) << c.Name;
            EXPECT_EQ(rule.Type, type) << c.Name;
        }
        // Clears the flags of both cities, whichever the row touched; a flag left set would turn
        // the next row for that city into a "connected" one.
        for (CBuilding* b : {city, city2}) {
            for (auto& [t, v] : CityOf(*b).ResourceTypesConnected) {
                v.SetValue(false);
            }
        }
        // Empties the whole list at both ends, which is fine because a row makes at most one road.
        // Left in place, it would make a later row for the same pair count as joined.
        for (CRoad* road : made) {
            road->BuildingA->ConnectedRoads.Clear();
            road->BuildingB->ConnectedRoads.Clear();
        }
    }
}

// Follows one successful drag through all its results: the price shown, the charge, the stored
// road, the city's connection, the built count and the haptics.
TEST_F(RoadBuildingTest, AReleaseOverAFreeCityChargesItsPriceBuildsTheRoadAndConnectsTheCity) {
    StartWithUi();
    data->CSD.Money.SetValue(1000.0);
    // Taken before the drag, so that the expected price comes from the map as it was when the
    // player saw it.
    const double price = meta->CalculateRoadCost(*plant, *city);
    Drag(*plant, *city);
    EXPECT_EQ(seenTarget, city);
    EXPECT_DOUBLE_EQ(seenCost, price);
    EXPECT_TRUE(seenPopup);
    EXPECT_EQ(seenPopupText, UtilityCalculations::FormatDoubleShort(price));
    RunSeconds(0.1);
    EXPECT_FALSE(CostPopupShown());  // hidden on release
    EXPECT_EQ(PlayedPresets(HapticType::MediumImpact), 1);
    EXPECT_EQ(PlayedPresets(HapticType::LightImpact), 2);  // over the source, over the city
    EXPECT_DOUBLE_EQ(Money(), 1000.0 - price);
    ASSERT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    // BuildingA is the building dragged from and BuildingB the city, so the stored pair keeps the
    // direction of the drag.
    EXPECT_EQ(data->CSD.ConstructedRoads[0].BuildingA, 20);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].BuildingB, 10);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].Type, ResourceType::Electricity);
    EXPECT_TRUE(Connected(*city, ResourceType::Electricity));
    EXPECT_EQ(data->RoadBuiltCount.Value(), 1);
    ASSERT_EQ(plant->ConnectedRoads.Count(), 1u);
    EXPECT_TRUE(plant->ConnectedRoads[0]->AnimateBuilding);
    // After the release and the target's exit neither a target nor a hovered building remains, so
    // the next drag starts from nothing.
    EXPECT_EQ(roads->TargetEntity(), nullptr);
    EXPECT_EQ(roads->HoveredEntity(), nullptr);
}

// The cases run one after another on the same plant and city. That works only because each refusal
// leaves no road and no connection behind, and the successful release at the end uses the same
// pair to show it was free all along.
TEST_F(RoadBuildingTest, RefusedReleasesChargeNothingAndBuildNothing) {
    StartWithUi();
    struct Case {
        const char* Name;
        double Money;
        bool SecondFinger;
        bool OverSource;
    };
    const double price = meta->CalculateRoadCost(*plant, *city);
    for (const Case& c : {Case{"two fingers", 1000.0, true, false},
                          Case{"released over the source", 1000.0, false, true},
                          Case{"money below the price", price - 0.01, false, false}}) {
        data->CSD.Money.SetValue(c.Money);
        Drag(*plant, c.OverSource ? *plant : *city, c.SecondFinger);
        EXPECT_DOUBLE_EQ(Money(), c.Money) << c.Name;
        EXPECT_TRUE(data->CSD.ConstructedRoads.empty()) << c.Name;
        EXPECT_EQ(plant->ConnectedRoads.Count(), 0u) << c.Name;
        EXPECT_FALSE(Connected(*city, ResourceType::Electricity)) << c.Name;
    }
    // Has to come before the successful release below, which plays this preset once.
    EXPECT_EQ(PlayedPresets(HapticType::MediumImpact), 0);  // the build feedback only
    // Money equal to the price is enough.
    data->CSD.Money.SetValue(price);
    Drag(*plant, *city);
    EXPECT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    EXPECT_NEAR(Money(), 0.0, 1e-9);
}

// A road that cannot be spawned leaves everything as it was: no charge, no connection, no
// grade, no type given to the small resource dropped on.
TEST_F(RoadBuildingTest, AReleaseWhoseRoadIsNotSpawnedConnectsNothing) {
    // Copies the fixture's config, selection colour included, and replaces it before StartWithUi,
    // so the game starts with a road prefab name that cannot be spawned.
    auto core = std::make_shared<Veltra::Configs::CoreConfig>(*configs.Core);
    core->RoadPrefab = "NoSuchRoad";
    configs.Core = core;
    StartWithUi();
    const struct {
        const char* Name;
        CBuilding* From;
        CBuilding* To;
        CBuilding* City;
        ResourceType Type;
    } cases[] = {
        {"resource on a city", plant, city, city, ResourceType::Electricity},
        {"resource on a small resource", farm, small41, city2, ResourceType::Food},
        {"small resource on a city", small12, city2, city2, ResourceType::Water},
    };
    for (const auto& c : cases) {
        data->CSD.Money.SetValue(1000.0);
        const int grade = CityOf(*c.City).Grade.Value();
        Drag(*c.From, *c.To);
        RunSeconds(0.1);
        // The target was accepted during the drag, so what stops the road is the failed spawn and
        // not the pair rules.
        EXPECT_EQ(seenTarget, c.To) << c.Name;
        EXPECT_DOUBLE_EQ(Money(), 1000.0) << c.Name;
        EXPECT_TRUE(data->CSD.ConstructedRoads.empty()) << c.Name;
        EXPECT_FALSE(Connected(*c.City, c.Type)) << c.Name;
        EXPECT_EQ(CityOf(*c.City).Grade.Value(), grade) << c.Name;
    }
    EXPECT_EQ(small41->GetGameObject().GetComponent<CSmallResource>()->Type.Value(),
              ResourceType::Empty);
}

// Two plants of the same type and one city, in three steps: the city's connected type refuses the
// second plant, the switch lets it in, and after that its own road refuses it again.
TEST_F(RoadBuildingTest, ASecondRoadOfATypeIsRefusedUnlessAllowedThenAParallelOneIsBuilt) {
    StartWithUi();
    data->CSD.Money.SetValue(10000.0);
    GameObject& second = GameObject::Create("Plant 2", &Reg(1).Area->GetTransform());
    second.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    auto& plant2 = second.AddComponent<CBuilding>();
    plant2.UniqueID = 21;
    plant2.Type = BuildingType::Resource;
    plant2.ParentRegion = Reg(1).R;
    second.AddComponent<CResource>().Type = ResourceType::Electricity;
    second.AddComponent<CDraggable>();
    second.AddComponent<CHoverable>();
    // The second plant is created after the start, so a frame runs before the first drag to let
    // its components take part.
    runtime.Step();

    Drag(*plant, *city);
    const double afterFirst = Money();
    RunSeconds(0.1);
    Drag(plant2, *city);
    // The finger is over the city, yet a refused pair yields no target and hence no price popup.
    EXPECT_EQ(seenTarget, nullptr);
    EXPECT_FALSE(seenPopup);
    EXPECT_DOUBLE_EQ(Money(), afterFirst);
    EXPECT_EQ(data->CSD.ConstructedRoads.size(), 1u);

    roads->CanBuildToExistingResources = true;
    Drag(plant2, *city);
    EXPECT_DOUBLE_EQ(Money(), afterFirst - meta->CalculateRoadCost(plant2, *city));
    ASSERT_EQ(data->CSD.ConstructedRoads.size(), 2u);
    EXPECT_EQ(data->CSD.ConstructedRoads[1].BuildingA, 21);
    // The same pair again stays refused: a road of the type already joins them.
    const double afterSecond = Money();
    // The switch is still on here. It lifts the refusal by the city's type but not the one by an
    // existing road between the two buildings, like the "joined" row of the pair table.
    Drag(plant2, *city);
    EXPECT_DOUBLE_EQ(Money(), afterSecond);
    EXPECT_EQ(data->CSD.ConstructedRoads.size(), 2u);
}

TEST_F(RoadBuildingTest, ADropOnASmallResourceIsPricedAndChargedAsTheRoadToItsCity) {
    StartWithUi();
    data->CSD.Money.SetValue(10000.0);
    // A dearer target priced first, then given up: its price must not be what is charged.
    PointerEventData e;
    auto& drag = *plant->GetGameObject().GetComponent<CDraggable>();
    // Played by hand because Drag releases over its target, while this gesture has to leave city
    // 40 before the release.
    drag.OnDragStarted.Execute(e);
    city2->GetGameObject().GetComponent<CHoverable>()->OnMouseEnter.Execute(e);
    drag.OnDragged.Execute(e);
    city2->GetGameObject().GetComponent<CHoverable>()->OnMouseExit.Execute(e);
    drag.OnDragged.Execute(e);
    // The price of city 40 outlives the hover. This leftover value is what the next release must
    // not charge.
    ASSERT_DOUBLE_EQ(roads->CurrentCost(), meta->CalculateRoadCost(*plant, *city2));
    // Released over no building, so nothing is built or charged; the later check against 10000
    // minus a single price depends on that.
    drag.OnDragEnded.Execute(e);

    auto& small = *small11->GetGameObject().GetComponent<CSmallResource>();
    Drag(*plant, *small11);
    const double price = meta->CalculateRoadCost(*plant, *city);
    EXPECT_EQ(seenTarget, small11);
    EXPECT_DOUBLE_EQ(seenCost, price);
    EXPECT_TRUE(seenPopup);
    EXPECT_EQ(seenPopupText, UtilityCalculations::FormatDoubleShort(price));
    EXPECT_DOUBLE_EQ(Money(), 10000.0 - price);
    ASSERT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].BuildingB, 10);  // the road ends at the city
    // Small resource 11 was empty and takes the type of the road dropped on it, although the road
    // itself ends at city 10.
    EXPECT_EQ(small.Type.Value(), ResourceType::Electricity);
    EXPECT_TRUE(Connected(*city, ResourceType::Electricity));
}

// The source's side is split: the price is computed from small resource 12, where the drag began,
// while the stored road begins at its city 10.
TEST_F(RoadBuildingTest, ARoadFromASmallResourceStartsAtItsCity) {
    StartWithUi();
    data->CSD.Money.SetValue(10000.0);
    Drag(*small12, *city2);
    EXPECT_DOUBLE_EQ(Money(), 10000.0 - meta->CalculateRoadCost(*small12, *city2));
    ASSERT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].BuildingA, 10);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].BuildingB, 40);
    EXPECT_EQ(data->CSD.ConstructedRoads[0].Type, ResourceType::Water);
    EXPECT_TRUE(Connected(*city2, ResourceType::Water));
}

// Small 11 and city 10 overlap as child and parent, so both can be entered at once. The building
// entered last is the hovered one, and the count (1, 2, then 1, 0) keeps leaving the child from
// clearing the city.
TEST_F(RoadBuildingTest, HoverCountsEntersAndExitsAndHighlightsThePlate) {
    StartWithUi();
    PointerEventData e;
    auto& a = *city->GetGameObject().GetComponent<CHoverable>();
    auto& b = *small11->GetGameObject().GetComponent<CHoverable>();
    b.OnMouseEnter.Execute(e);  // a child first, then its parent, as the event system does
    a.OnMouseEnter.Execute(e);
    EXPECT_EQ(roads->HoveredEntity(), city);
    EXPECT_EQ(roads->ColEnteredCount(), 2);
    EXPECT_TRUE(city->Selected.Value());
    // The highlight belongs to each entered building: the small resource keeps it although the
    // city has become the hovered one, and loses it on its own exit.
    EXPECT_EQ(small11->PlateRenderer->GetColor(), configs.Core->SelectionColor);
    b.OnMouseExit.Execute(e);
    EXPECT_EQ(roads->HoveredEntity(), city);  // still over the city
    EXPECT_EQ(small11->PlateRenderer->GetColor(), Color::White());
    a.OnMouseExit.Execute(e);
    EXPECT_EQ(roads->HoveredEntity(), nullptr);
    EXPECT_EQ(roads->ColEnteredCount(), 0);
}

TEST_F(RoadBuildingTest, TheSelectionLineStartsPastTheOffsetAtItsDepthAndHidesWhenShort) {
    StartWithUi();
    // Plenty of money, so that the last release builds nothing for lack of a target and not for
    // lack of funds.
    data->CSD.Money.SetValue(10000.0);
    PointerEventData e;
    e.Position = ScreenOf(*city);
    auto& drag = *plant->GetGameObject().GetComponent<CDraggable>();
    drag.OnDragStarted.Execute(e);
    city->GetGameObject().GetComponent<CHoverable>()->OnMouseEnter.Execute(e);
    drag.OnDragged.Execute(e);
    ASSERT_TRUE(line->GetGameObject().ActiveSelf());
    // From the plant at (3, 0) towards the city at the origin.
    EXPECT_NEAR(line->GetPosition(0).x, 3.0f - 0.575f, 1e-5f);
    // Both ends share the depth 0.15, whatever the z of the buildings or of the finger.
    EXPECT_NEAR(line->GetPosition(0).z, 0.15f, 1e-6f);
    // With a valid target the line ends at the city's own position, x = 0. Its start lies 0.575
    // from the plant at x = 3, so at 2.425.
    EXPECT_NEAR(line->GetPosition(1).x, 0.0f, 1e-5f);
    EXPECT_NEAR(line->GetPosition(1).z, 0.15f, 1e-6f);
    city->GetGameObject().GetComponent<CHoverable>()->OnMouseExit.Execute(e);
    // Over empty map the line follows the finger, past the offset.
    e.Position = ScreenOf(*plant) + glm::vec2(0.0f, 200.0f);
    drag.OnDragged.Execute(e);
    ASSERT_TRUE(line->GetGameObject().ActiveSelf());
    const glm::vec3 finger = camera->ScreenToWorldPoint({e.Position.x, e.Position.y, 0.0f});
    EXPECT_NEAR(line->GetPosition(1).x, finger.x, 1e-4f);
    EXPECT_NEAR(line->GetPosition(1).y, finger.y, 1e-4f);
    // The finger is straight above the plant, which lies at y = 0, so the whole offset of 0.575
    // now shows in y: the start moves round the source with the direction of the drag.
    EXPECT_NEAR(line->GetPosition(0).y, 0.575f, 1e-4f);
    // A finger nearer the source than the offset shows no line.
    e.Position = ScreenOf(*plant) + glm::vec2(5.0f, 0.0f);
    drag.OnDragged.Execute(e);
    EXPECT_FALSE(line->GetGameObject().ActiveSelf());
    drag.OnDragEnded.Execute(e);
    EXPECT_TRUE(data->CSD.ConstructedRoads.empty());
}

TEST_F(RoadBuildingTest, ContinentScaleScalesWidthTilingOffsetAndCastFromTheRecordedDefaults) {
    StartWithUi();
    ASSERT_EQ(roads->SelectionLines().size(), 1u);
    // Two scales in a row tell the two ways of computing apart: compounding would give 2 x 0.5 = 1
    // and leave the width at 0.2, while starting from the recorded default gives 0.1.
    roads->ApplyContinentScale(2.0f);
    roads->ApplyContinentScale(0.5f);  // from the defaults, not compounding
    EXPECT_FLOAT_EQ(line->StartWidth(), 0.1f);
    EXPECT_FLOAT_EQ(line->EndWidth(), 0.1f);
    // Tiling goes by the inverse of the scale, 4 / 0.5 = 8, and only along the line; the second
    // component stays 1.
    EXPECT_EQ(line->GetMaterial().MainTextureScale(), glm::vec2(8.0f, 1.0f));
    // The offset follows the scale directly, 0.575 x 0.5 = 0.2875, and the cast size is halved in
    // the same way.
    EXPECT_FLOAT_EQ(roads->LineOffset, 0.2875f);
    EXPECT_FLOAT_EQ(roads->CircleCastSize, 0.075f);
}

}  // namespace
