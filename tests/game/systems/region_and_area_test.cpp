// Regions: the state machine driven by level-ups and purchase credits, the purchase, the lock
// holder's buttons; areas: colours and content by state; the continent's road restoration.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/configs/core_config.h"
#include "game/systems/es_area_view.h"
#include "game/systems/es_continent_behaviour.h"
#include "game/systems/es_region_behaviour.h"
#include "tests/game/systems/map_systems_fixture.h"

namespace {
using namespace MapTest;
using Veltra::Systems::ESAreaView;
using Veltra::Systems::ESContinentBehaviour;
using Veltra::Systems::ESRegionBehaviour;

// The map and the systems are ready after construction, but nothing runs until the test calls
// Start(). That gap lets a test store a saved game first.
struct RegionTest : MapFixture {
    RegionTest() {
        BuildDefaultMap();
        systems->AddComponent<ESRegionBehaviour>();
        systems->AddComponent<ESAreaView>();
        systems->AddComponent<ESContinentBehaviour>();
    }
    // Writes the level value directly, without earning experience. The systems react to the change
    // itself, so the tests can check the results without running a frame.
    void LevelUp() { data->CSD.Level.SetValue(data->CSD.Level.Value() + 1); }
    // Reads the button's own active flag, not whether the lock object above it is shown.
    bool ShowsPay(int id) { return Reg(id).Lock->EnoughButtonObject->ActiveSelf(); }
    bool ShowsGrey(int id) { return Reg(id).Lock->NotEnoughButtonObject->ActiveSelf(); }
};

// With no purchase credit, a locked region shows its padlock and neither price button, while the
// start region's whole lock object is hidden.
TEST_F(RegionTest, ANewGameUnlocksOnlyTheStartRegionAndShowsNoPrice) {
    Start();
    EXPECT_EQ(StateOf(1), AreaState::Unlocked);
    for (int id : {2, 3, 4}) {
        EXPECT_EQ(StateOf(id), AreaState::Locked) << id;
        EXPECT_TRUE(Reg(id).Lock->GetGameObject().ActiveSelf());
        EXPECT_TRUE(Reg(id).Lock->LockedGO->ActiveSelf());
        EXPECT_FALSE(ShowsPay(id));
        EXPECT_FALSE(ShowsGrey(id));
    }
    EXPECT_FALSE(Reg(1).Lock->GetGameObject().ActiveSelf());
    EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), 0);
}

// Levels set from outside jump across the int range: the credits follow the change and
// saturate at the ends instead of overflowing.
TEST_F(RegionTest, CreditsFollowingLevelJumpsSaturateAtTheEndsOfTheIntRange) {
    Start();
    const struct {
        int Level;
        int Credits;
    } steps[] = {{2147483647, 2147483646}, {-2147483648, -2147483648}, {2147483647, 2147483647}};
    for (const auto& step : steps) {
        data->CSD.Level.SetValue(step.Level);
        EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), step.Credits) << step.Level;
    }
}

// One credit opens both neighbours of region 1, but buying region 2 spends it, so region 3 falls
// back to Locked. The price is 2 x 2 x 150 = 600, which leaves 400 of the 1000.
TEST_F(RegionTest, ALevelUpMakesTheNeighboursPurchasableAndBuyingOneLocksTheRest) {
    Start();
    data->CSD.Money.SetValue(1000.0);
    LevelUp();  // level 2: one purchase, price 2^2 x 150
    EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), 1);
    EXPECT_EQ(StateOf(2), AreaState::CanUnlockForMoney);
    EXPECT_EQ(StateOf(3), AreaState::CanUnlockForMoney);
    EXPECT_EQ(StateOf(4), AreaState::Locked);  // neighbours only an unbought region
    EXPECT_TRUE(ShowsPay(2));
    EXPECT_FALSE(Reg(2).Lock->LockedGO->ActiveSelf());
    EXPECT_EQ(Reg(2).Lock->EnoughCostLabel->Text(), "600");
    // The area carries its own copy of the state, which has to follow the region's.
    EXPECT_EQ(Reg(2).Area->CurrentState.Value(), AreaState::CanUnlockForMoney);

    Click(Reg(2));
    EXPECT_EQ(data->CSD.Money.Value(), 400.0);
    EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), 0);
    EXPECT_EQ(data->CSD.UnlockedRegions, (std::vector<int32_t>{1, 2}));
    // This is the zero-based place in UnlockedRegions, here 1 in {1, 2}, not the player's level,
    // which is 2.
    EXPECT_EQ(Reg(2).R->UnlockedAtLevel, 1);
    EXPECT_EQ(StateOf(2), AreaState::Unlocked);
    EXPECT_EQ(StateOf(3), AreaState::Locked);
    EXPECT_EQ(StateOf(4), AreaState::Locked);
    EXPECT_FALSE(Reg(2).Lock->GetGameObject().ActiveSelf());
    // Saved at once.
    const std::string stored = SettingsStore::Get().GetString("RegionsData", "");
    // No frame runs between the click and this check, so the save has to happen within the click
    // itself.
    EXPECT_NE(stored.find("\"UnlockedRegions\":[1,2]"), std::string::npos) << stored;
    // A second click on the now hidden button buys nothing.
    Click(Reg(2));
    EXPECT_EQ(data->CSD.Money.Value(), 400.0);
}

// Buys at level 4 to tell the two candidates for UnlockedAtLevel apart: the place in the list is
// 1, the level is 4. The road cost is taken before and after registering again, because it must
// not change with a restart.
TEST_F(RegionTest, ARegionBoughtLateIsPricedByItsPlaceInTheListAsAfterARestart) {
    Start();
    data->CSD.Money.SetValue(100000.0);
    LevelUp();
    LevelUp();
    LevelUp();  // level 4: three credits
    Click(Reg(2));
    // The second region owned: the same level a restart derives from the stored list.
    EXPECT_EQ(data->CSD.UnlockedRegions, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Reg(2).R->UnlockedAtLevel, 1);
    const double price = meta->CalculateRoadCost(*waterWorks, *city);

    // Registered again from the stored list, as the next start does.
    Reg(2).R->GetGameObject().SetActive(false);
    // A frame passes while the region is inactive, so its removal is handled before it comes back.
    runtime.Step();
    // No list position can be -7, so finding 1 afterwards shows that registration wrote the value
    // anew.
    Reg(2).R->UnlockedAtLevel = -7;
    Reg(2).R->GetGameObject().SetActive(true);
    runtime.Step();
    EXPECT_EQ(Reg(2).R->UnlockedAtLevel, 1);
    EXPECT_DOUBLE_EQ(meta->CalculateRoadCost(*waterWorks, *city), price);
}

// Level 3 gives two credits and the purchase leaves one, so region 3 stays purchasable. Region 4
// now borders an owned region but stays Locked until the next level-up raises the count from 1 to
// 2.
TEST_F(RegionTest, WithTwoCreditsTheNewRegionsNeighboursWaitForTheNextCountChange) {
    Start();
    data->CSD.Money.SetValue(100000.0);
    LevelUp();
    LevelUp();
    EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), 2);
    Click(Reg(2));
    EXPECT_EQ(StateOf(3), AreaState::CanUnlockForMoney);
    EXPECT_EQ(StateOf(4), AreaState::Locked);  // region 2's neighbour: not yet
    EXPECT_EQ(Reg(2).R->UnlockedAtLevel, 1);   // its place in the list, not the level
    LevelUp();
    EXPECT_EQ(StateOf(4), AreaState::CanUnlockForMoney);
}

// At level 2 the price is 600, so 700 pays, 599 does not and 600 does again. Each check follows
// the money change directly, with no frame between.
TEST_F(RegionTest, FallingBelowThePriceSwitchesToTheGreyButtonWithTheSamePrice) {
    Start();
    data->CSD.Money.SetValue(700.0);
    LevelUp();
    EXPECT_TRUE(ShowsPay(3));
    data->CSD.Money.SetValue(599.0);
    EXPECT_FALSE(ShowsPay(3));
    EXPECT_TRUE(ShowsGrey(3));
    EXPECT_EQ(Reg(3).Lock->NotEnoughCostLabel->Text(), "600");
    data->CSD.Money.SetValue(600.0);  // exactly the price is enough
    EXPECT_TRUE(ShowsPay(3));
}

TEST_F(RegionTest, ATagPopsWhenItComesUpAndWhenTheMoneyComesToReachIt) {
    Start();
    data->CSD.Money.SetValue(100.0);
    auto scaleOf = [](GameObject* tag) { return tag->GetTransform().LocalScale().x; };
    // The largest scale a tag reaches over the next half second and more.
    auto peak = [&](GameObject* tag) {
        float most = scaleOf(tag);
        for (int i = 0; i < 40; ++i) {
            RunSeconds(1.0 / 60.0);
            most = std::max(most, scaleOf(tag));
        }
        EXPECT_NEAR(scaleOf(tag), 1.0f, 1e-5f) << "back at rest";
        return most;
    };
    GameObject* grey = Reg(3).Lock->NotEnoughButtonObject;
    GameObject* pay = Reg(3).Lock->EnoughButtonObject;
    LevelUp();  // the tag comes up, greyed
    ASSERT_TRUE(ShowsGrey(3));
    EXPECT_GT(peak(grey), 1.15f);
    data->CSD.Money.SetValue(200.0);  // still short: nothing new to see
    EXPECT_FLOAT_EQ(peak(grey), 1.0f);
    data->CSD.Money.SetValue(700.0);  // now it can be bought
    ASSERT_TRUE(ShowsPay(3));
    EXPECT_GT(peak(pay), 1.15f);
    data->CSD.Money.SetValue(800.0);
    EXPECT_FLOAT_EQ(peak(pay), 1.0f);
    data->CSD.Money.SetValue(100.0);  // short again: the grey tag comes back without a pop
    ASSERT_TRUE(ShowsGrey(3));
    EXPECT_FLOAT_EQ(peak(grey), 1.0f);
}

// A stored game that bought region 3, then region 2.
void StoreGame(int credits) {
    // Call this before Start(), which loads the store. The saved road joins the plant (20) to the
    // city (10), and level 3 fits the two regions bought besides the start region. The adjacent
    // raw strings merge into one literal before the credits are added.
    SettingsStore::Get().SetString(
        "RegionsData",
        R"({"UnlockedRegions":[1,3,2],"ConstructedRoads":[{"BuildingA":20,"BuildingB":10,"Type":0}],)"
        R"("UpgradedCities":{"_keyValues":[],"_keys":[],"_values":[]},"Money":{"value":5000.0},)"
        R"("Experience":{"value":0.0},"Level":{"value":3},"CanUnlockRegionsCount":{"value":)" +
            std::to_string(credits) +
            R"(},"ResourceTypesDiscovered":{"_keyValues":[],"_keys":[],"_values":[]}})");
}

// Region 3 comes before region 2 in the stored list, so the expected values 0, 1 and 2 for regions
// 1, 3 and 2 can come only from list order, not from the ids.
TEST_F(RegionTest, AfterARestartThePurchaseOrderGivesTheUnlockLevels) {
    StoreGame(0);
    Start();
    EXPECT_EQ(StateOf(1), AreaState::Unlocked);
    EXPECT_EQ(StateOf(2), AreaState::Unlocked);
    EXPECT_EQ(StateOf(3), AreaState::Unlocked);
    EXPECT_EQ(StateOf(4), AreaState::Locked);
    EXPECT_EQ(Reg(1).R->UnlockedAtLevel, 0);
    EXPECT_EQ(Reg(3).R->UnlockedAtLevel, 1);
    EXPECT_EQ(Reg(2).R->UnlockedAtLevel, 2);
    // The continent restored the saved road and marked its city.
    EXPECT_EQ(city->ConnectedRoads.Count(), 1u);
    // The saved road leads to the electricity plant, so that is the type the city must count as
    // connected.
    EXPECT_TRUE(City().ResourceTypesConnected[ResourceType::Electricity].Value());
}

// No level-up happens here: the stored count of 1 alone has to open region 4, which borders the
// owned region 2.
TEST_F(RegionTest, ACreditSavedUnspentCanBeSpentAfterARestart) {
    StoreGame(1);
    Start();
    EXPECT_EQ(StateOf(4), AreaState::CanUnlockForMoney);
    EXPECT_TRUE(ShowsPay(4));
    Click(Reg(4));
    EXPECT_EQ(StateOf(4), AreaState::Unlocked);
    EXPECT_EQ(data->CSD.CanUnlockRegionsCount.Value(), 0);
}

TEST_F(RegionTest, AreasTakeThePaletteWhenUnlockedAndTheGreyWithTheirContentHiddenOtherwise) {
    Start();
    // Read after Start(), which is what sets config.
    const auto& core = config->Core();
    CArea& open = *Reg(1).Area;
    CArea& closed = *Reg(2).Area;
    // What is drawn: the renderer's colour times its shared material's.
    auto shown = [](const Engine::SpriteRenderer* r) {
        // Multiplying the two gives the same result whether a colour is set on the renderer or on
        // the material, so the checks do not depend on which one carries it.
        return r->GetColor() * r->SharedMaterial()->MainColor();
    };
    // Region 1 uses palette 1 and region 2 palette 2, so the two areas cannot pass with each
    // other's colours unless the palettes match.
    const auto& palette = core.MapAreaColors[static_cast<size_t>(open.ColorPaletteNumber)];
    EXPECT_EQ(shown(open.StateSprite), palette.StateColor);
    EXPECT_EQ(shown(open.StateBorderSprite), palette.BorderColor);
    EXPECT_EQ(shown(closed.StateSprite), core.MapInactiveColors.StateColor);
    EXPECT_EQ(shown(closed.StateBorderSprite), core.MapInactiveColors.BorderColor);
    EXPECT_TRUE(city->GetGameObject().ActiveSelf());
    EXPECT_TRUE(plant->GetGameObject().ActiveSelf());
    EXPECT_FALSE(waterWorks->GetGameObject().ActiveSelf());

    data->CSD.Money.SetValue(1000.0);
    LevelUp();
    EXPECT_FALSE(waterWorks->GetGameObject().ActiveSelf());  // purchasable is still closed
    Click(Reg(2));
    EXPECT_TRUE(waterWorks->GetGameObject().ActiveSelf());
    // `closed` still refers to region 2's area, which the click has just opened, so it must now
    // show its own palette instead of the inactive colours.
    const auto& palette2 = core.MapAreaColors[static_cast<size_t>(closed.ColorPaletteNumber)];
    EXPECT_EQ(shown(closed.StateSprite), palette2.StateColor);
}

}  // namespace
