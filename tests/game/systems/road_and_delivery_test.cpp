// Road lines (offsets, shared orientation, growth, colours) and the delivery loop on every road.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/configs/core_config.h"
#include "game/systems/es_resource_batch_movement.h"
#include "game/systems/es_road_view.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "tests/game/systems/map_systems_fixture.h"

namespace {
using namespace MapTest;
using Veltra::Systems::ESResourceBatchMovement;
using Veltra::Systems::ESRoadView;
using Veltra::UI::UIPCityUpgradePopup;

float DistanceToLine(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::normalize(b - a);
    const glm::vec3 ap = p - a;
    return glm::length(ap - glm::dot(ap, d) * d);
}

TEST(RoadGeometry, ParallelRoadsLieByRankAndBothDirectionsShareOneOrientation) {
    const glm::vec3 a{0.0f, 0.0f, 0.0f};
    const glm::vec3 b{4.0f, 0.0f, 0.0f};
    struct Case {
        int Rank;
        float Offset;  // y of the line: above the centre line positive
    };
    // Building b (id 2) has the larger id than a (id 1): c = -d, and rank 1 lies at -k.
    for (const Case& c : {Case{1, -0.1f}, Case{2, 0.0f}, Case{3, 0.1f}}) {
        const auto g = ESRoadView::Compute(a, b, 1, 2, c.Rank, 0.1f);
        EXPECT_NEAR(g.LineStart.y, c.Offset, 1e-5f) << c.Rank;
        EXPECT_NEAR(g.LineStart.x, 0.1f, 1e-5f);  // the gap left at each building
        EXPECT_NEAR(g.LineEnd.x, 3.9f, 1e-5f);
        EXPECT_NEAR(g.StartPosition.x, 0.4f, 1e-5f);
        EXPECT_NEAR(g.EndPosition.x, 3.6f, 1e-5f);
    }
    // The same pair the other way: rank 1 still lies on the same side of the plane.
    const auto there = ESRoadView::Compute(a, b, 1, 2, 1, 0.1f);
    const auto back = ESRoadView::Compute(b, a, 2, 1, 1, 0.1f);
    EXPECT_NEAR(there.LineStart.y, back.LineStart.y, 1e-5f);
    // A second road back from b to a (rank 2) runs on the centre line, a third (rank 3)
    // on the other side.
    EXPECT_NEAR(ESRoadView::Compute(b, a, 2, 1, 2, 0.1f).LineStart.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ESRoadView::Compute(b, a, 2, 1, 3, 0.1f).LineEnd.y, 0.1f, 1e-5f);
    // Swapping which building has the larger id flips the orientation.
    const auto swapped = ESRoadView::Compute(a, b, 2, 1, 1, 0.1f);
    EXPECT_NEAR(swapped.LineStart.y, -there.LineStart.y, 1e-5f);
}

struct RoadFixture : MapFixture {
    RoadFixture() {
        BuildDefaultMap();
        view = &systems->AddComponent<ESRoadView>();
        batches = &systems->AddComponent<ESResourceBatchMovement>();
    }
    ESRoadView* view;
    ESResourceBatchMovement* batches;
};

TEST_F(RoadFixture, ARestoredRoadIsDrawnAtFullLengthBesideTheCentreLineInItsColour) {
    data = nullptr;
    Start();
    auto* builder = Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>();
    data = Brimlet::Core::ManagersCore::Managers::Resolve<MData>();
    data->CSD.ConstructedRoads.emplace_back(20, 10, ResourceType::Water);
    builder->BuildExistingContinentRoads(*continent);
    runtime.Step();
    CRoad& road = *plant->ConnectedRoads[0];
    const glm::vec3 a = plant->GetTransform().Position();
    const glm::vec3 b = city->GetTransform().Position();
    ASSERT_EQ(road.Line->PositionCount(), 2);
    EXPECT_NEAR(DistanceToLine(road.Line->GetPosition(0), a, b), 0.1f, 1e-5f);
    EXPECT_NEAR(glm::distance(road.Line->GetPosition(0), road.Line->GetPosition(1)), 2.8f, 1e-5f);
    EXPECT_NEAR(glm::distance(road.StartPosition, road.EndPosition), 2.2f, 1e-5f);
    const auto& water = *config->Core().ResourceColors.TryGet(ResourceType::Water);
    EXPECT_EQ(road.Line->StartColor(), water);
    road.RoadType.SetValue(ResourceType::Food);
    EXPECT_EQ(road.Line->EndColor(), *config->Core().ResourceColors.TryGet(ResourceType::Food));
}

TEST_F(RoadFixture, ANewRoadFourUnitsLongGrowsOverTwoSecondsFromDoubleWidth) {
    Start();
    auto* builder = Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>();
    // The water works is 4 units from the city.
    waterWorks->GetGameObject().SetActive(true);
    CRoad* road = builder->BuildNewRoad(*waterWorks, *city, ResourceType::Water);
    ASSERT_NE(road, nullptr);
    runtime.Step();  // registered at the end of this frame's late pass
    EXPECT_NEAR(glm::distance(road->Line->GetPosition(0), road->Line->GetPosition(1)), 0.0f, 1e-4f);
    EXPECT_NEAR(road->Line->StartWidth(), 0.2f, 1e-4f);
    RunSeconds(1.0);
    const float halfway = glm::distance(road->Line->GetPosition(0), road->Line->GetPosition(1));
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 3.8f);
    RunSeconds(1.05);
    EXPECT_NEAR(glm::distance(road->Line->GetPosition(0), road->Line->GetPosition(1)), 3.8f, 1e-4f);
    EXPECT_NEAR(road->Line->StartWidth(), 0.1f, 1e-4f);
}

TEST_F(RoadFixture, EveryRoadDeliversForeverAndEachArrivalPaysTheTripMoneyAsMoneyAndExperience) {
    Start();
    auto* builder = Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>();
    builder->BuildNewRoad(*plant, *city, ResourceType::Electricity);
    builder->BuildNewRoad(*plant, *city, ResourceType::Electricity);
    int coins = 0;
    Subscription counting = City().OnCoinReceived.Subscribe([&coins] { ++coins; });
    runtime.Step();
    EXPECT_EQ(batches->RoadCount(), 2u);
    const double trip = meta->CalculateTripMoney(*plant, *city);
    // Road from 3 units apart: 2.2 units between the batch end points, 4.4 s at speed 0.5, and
    // a pause of 1 to 2.5 s before each batch.
    data->CSD.Money.SetValue(0.0);
    data->CSD.Experience.SetValue(0.0);
    RunSeconds(5.3);
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(batches->BatchesOnRoads(), 2u);
    RunSeconds(2.0);
    EXPECT_EQ(coins, 2);
    EXPECT_DOUBLE_EQ(data->CSD.Money.Value(), 2 * trip);
    EXPECT_DOUBLE_EQ(data->CSD.Experience.Value(), 2 * trip);
    RunSeconds(0.75);  // every coin has flown (0.7 s) and is back in the pool
    EXPECT_EQ(batches->CoinsInFlight(), 0u);
    RunSeconds(7.0);  // and again
    EXPECT_EQ(coins, 4);
    EXPECT_DOUBLE_EQ(data->CSD.Money.Value(), 4 * trip);
}

TEST_F(RoadFixture, AnArrivalPaysMoreAtEachPowerLevelOfTheCityByTheShareThePopupShows) {
    Start();
    auto* builder = Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>();
    builder->BuildNewRoad(*plant, *city, ResourceType::Electricity);
    int coins = 0;
    Subscription counting = City().OnCoinReceived.Subscribe([&coins] { ++coins; });
    runtime.Step();
    const double trip = meta->CalculateTripMoney(*plant, *city);
    const struct {
        int Power;
        double Share;  // of the trip money, with the shipped 5% a level
        const char* Shown;
    } cases[] = {{1, 1.0, "100%"}, {2, 1.05, "105%"}, {3, 1.1, "110%"}, {5, 1.2, "120%"}};
    for (const auto& c : cases) {
        City().PowerLevel.SetValue(c.Power);
        const double money = data->CSD.Money.Value();
        const double experience = data->CSD.Experience.Value();
        const int before = coins;
        for (int frame = 0; frame < 60 * 10 && coins == before; ++frame) {
            runtime.Step();
        }
        ASSERT_EQ(coins, before + 1) << "power " << c.Power;
        EXPECT_NEAR(data->CSD.Money.Value() - money, trip * c.Share, 1e-6 * trip)
            << "power " << c.Power;
        EXPECT_NEAR(data->CSD.Experience.Value() - experience, trip * c.Share, 1e-6 * trip)
            << "power " << c.Power;
        EXPECT_EQ(UIPCityUpgradePopup::PowerText(config->Core().IncomePerUpgrade, c.Power),
                  c.Shown);
    }
}

TEST_F(RoadFixture, ARoadThatLeavesStopsItsLoopAndReturnsItsBatch) {
    Start();
    auto* builder = Brimlet::Core::ManagersCore::Managers::Resolve<MRoadBuilder>();
    CRoad* road = builder->BuildNewRoad(*plant, *city, ResourceType::Food);
    runtime.Step();
    RunSeconds(3.0);
    ASSERT_EQ(batches->BatchesOnRoads(), 1u);
    const double money = data->CSD.Money.Value();
    road->GetGameObject().SetActive(false);
    EXPECT_EQ(batches->RoadCount(), 0u);
    RunSeconds(10.0);
    EXPECT_EQ(data->CSD.Money.Value(), money);
    size_t activeBatches = 0;
    for (const auto& t : {"BatchFood"}) {
        activeBatches +=
            Brimlet::Core::ManagersCore::Managers::Resolve<MPool>()->MainPool()->FreeCount(
                *Templates::Find(t));
    }
    EXPECT_EQ(activeBatches, 1u);  // back in the pool
}

TEST(TripMoney, ARoadCosting200PaysTwentyThreeWithTheShippedConfiguration) {
    // 15 + 200 x 0.04: the shipped early-game boost and multiplier.
    std::vector<std::string> errors;
    auto configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    ASSERT_TRUE(errors.empty());
    EXPECT_NEAR(configs.Core->EarlyGameBoost + 200.0 * configs.Core->RoadTripMoneyMultiplier, 23.0,
                1e-6);
}

}  // namespace
