// Discovery of resource types, request icons over cities and their show and hide cycle.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/systems/es_area_view.h"
#include "game/systems/es_region_behaviour.h"
#include "game/systems/es_requisition_icon_behaviour.h"
#include "game/systems/es_resource_behaviour.h"
#include "game/systems/es_resource_requisition.h"
#include "tests/game/systems/map_systems_fixture.h"

namespace {
using namespace MapTest;
using namespace Veltra::Systems;

struct RequisitionTest : MapFixture {
    RequisitionTest() {
        BuildDefaultMap();
        systems->AddComponent<ESRegionBehaviour>();
        systems->AddComponent<ESAreaView>();
        systems->AddComponent<ESResourceBehaviour>();
        requests = &systems->AddComponent<ESResourceRequisition>();
        icons = &systems->AddComponent<ESRequisitionIconBehaviour>();
    }
    bool Discovered(ResourceType t) { return data->CSD.ResourceTypesDiscovered[t].Value(); }
    ESResourceRequisition* requests;
    ESRequisitionIconBehaviour* icons;
};

TEST_F(RequisitionTest, AShownBuildingDiscoversItsTypeASecondLaterAndCitiesAskForIt) {
    Start();  // the power plant of the start region is shown now
    EXPECT_FALSE(Discovered(ResourceType::Electricity));
    EXPECT_EQ(requests->IconOf(City()), nullptr);
    RunSeconds(1.05);
    EXPECT_TRUE(Discovered(ResourceType::Electricity));
    EXPECT_FALSE(Discovered(ResourceType::Water));  // its building is in a locked region
    CRequisitionIcon* icon = requests->IconOf(City());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Type, ResourceType::Electricity);
    EXPECT_NEAR(icon->GetTransform().Position().y, 0.4f, 1e-5f);

    // Buying region 2 shows the water works: water is discovered, but the city keeps its one icon.
    data->CSD.Money.SetValue(1000.0);
    data->CSD.Level.SetValue(2);
    Click(Reg(2));
    RunSeconds(1.05);
    EXPECT_TRUE(Discovered(ResourceType::Water));
    EXPECT_EQ(requests->IconOf(City()), icon);
}

// Leaving a scene tears the map down before the systems: an icon may go before its city's tie.
TEST_F(RequisitionTest, AnIconGoneBeforeItsCityIsLetGoWithoutBeingTouched) {
    Start();
    RunSeconds(1.05);
    CRequisitionIcon* icon = requests->IconOf(City());
    ASSERT_NE(icon, nullptr);
    Object::Destroy(&icon->GetGameObject());
    runtime.RunFrames(1);
    EXPECT_EQ(requests->IconOf(City()), nullptr);
    systems->SetActive(false);  // the city's tie ends; nothing is despawned into the pool
    runtime.RunFrames(1);
}

TEST_F(RequisitionTest, ConnectingTheRequestedTypeShrinksTheIconAwayAndAnotherTypeLeavesIt) {
    Start();
    RunSeconds(1.05);
    CRequisitionIcon* icon = requests->IconOf(City());
    ASSERT_NE(icon, nullptr);
    City().ResourceTypesConnected[ResourceType::Food].SetValue(true);  // not discovered
    EXPECT_EQ(requests->IconOf(City()), icon);
    City().ResourceTypesConnected[ResourceType::Electricity].SetValue(true);
    EXPECT_EQ(requests->IconOf(City()), nullptr);  // dropped at once
    EXPECT_TRUE(icon->GetGameObject().ActiveSelf());
    RunSeconds(0.35);
    EXPECT_FALSE(icon->GetGameObject().ActiveSelf());  // back in the pool
}

TEST_F(RequisitionTest, ACityAlreadyConnectedNeverAsksForThatType) {
    City().ResourceTypesConnected[ResourceType::Electricity].SetValue(true);
    Start();
    RunSeconds(1.5);
    EXPECT_TRUE(Discovered(ResourceType::Electricity));
    EXPECT_EQ(requests->IconOf(City()), nullptr);
}

TEST_F(RequisitionTest, AnIconShowsForTenPointSixSecondsEveryThirtyPointSix) {
    Engine::Random::Seed(3);
    Start();
    RunSeconds(1.05);
    CRequisitionIcon* icon = requests->IconOf(City());
    ASSERT_NE(icon, nullptr);
    Transform& scaled = *icon->ParentTransform;
    // Frame by frame: when the icon is visible (any scale above zero).
    std::vector<int> visibleFrames;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        runtime.Step();
        if (scaled.LocalScale().x > 1e-4f) {
            visibleFrames.push_back(frame);
        }
    }
    ASSERT_FALSE(visibleFrames.empty());
    const double firstShow = visibleFrames.front() / 60.0;
    EXPECT_GE(firstShow, 2.0);
    EXPECT_LE(firstShow, 20.1);
    // Runs of visible frames: each about 10.6 s long, starting 30.6 s apart.
    std::vector<std::pair<int, int>> runs;
    for (int f : visibleFrames) {
        if (runs.empty() || f != runs.back().second + 1) {
            runs.emplace_back(f, f);
        } else {
            runs.back().second = f;
        }
    }
    ASSERT_GE(runs.size(), 2u);
    EXPECT_NEAR((runs[0].second - runs[0].first + 1) / 60.0, 10.6, 0.1);
    EXPECT_NEAR((runs[1].first - runs[0].first) / 60.0, 30.6, 0.1);
}

}  // namespace
