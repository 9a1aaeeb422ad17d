// Cities: grade from connected types, plates and small resources by grade, plate colours in
// map order, pictures by power level (saved per city), the coin bounce, and the purchase.
#include <gtest/gtest.h>

#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_text.h"
#include "game/configs/core_config.h"
#include "game/systems/es_city_click.h"
#include "game/systems/es_city_logic.h"
#include "game/systems/es_city_view.h"
#include "game/utilities/utility_calculations.h"
#include "tests/game/systems/map_ui_fixture.h"

namespace {
using namespace MapTest;
using Veltra::Systems::ESCityClick;
using Veltra::Systems::ESCityLogic;
using Veltra::Systems::ESCityView;
using Veltra::UI::UIPCityUpgradePopup;

// Nothing is painted on the picture. The tests recognise it by its name alone, so a small blank
// image is enough.
std::shared_ptr<const Sprite> Picture(const std::string& name) {
    ShapePainter p(4, 4);
    return Sprite::Create(p.TakeImage(), 4.0f, {0.5f, 0.5f}, name);
}

// City 10 with three plates and three small resources.
struct CityTest : MapUiFixture {
    // Completes the default map's city and adds the three systems under test. It does not start
    // the game: each test calls StartWithUi itself, which leaves room to store a saved game first.
    CityTest() {
        BuildDefaultMap();
        CCity& c = City();
        GameObject& pictureParent = GameObject::Create("PictureParent", &city->GetTransform());
        // The picture hangs under a transform of its own because the bounce scales that parent,
        // and so leaves the plates and small resources beside it alone.
        c.BuildingRendererParent = &pictureParent.GetTransform();
        c.BuildingRenderer = &GameObject::Create("Picture", &pictureParent.GetTransform())
                                  .AddComponent<SpriteRenderer>();
        // Plate and small resource number i are added in the same round, so the index means the
        // same step of the grade in both lists.
        for (int i = 0; i < 3; ++i) {
            GameObject& plate = GameObject::Create("Plate", &city->GetTransform());
            c.PlateTransforms.push_back(&plate.GetTransform());
            c.PlateRenderers.push_back(&plate.AddComponent<SpriteRenderer>());
            GameObject& small = GameObject::Create("Small", &city->GetTransform());
            auto& s = small.AddComponent<CSmallResource>();
            s.ParentCity = &c;
            c.ChildResources.push_back(&s);
        }
        c.ColorNumber = 1;
        city->GetGameObject().AddComponent<PointerEventDispatcher>();
        city->GetGameObject().AddComponent<CClickable>().Trig =
            &city->GetGameObject().AddComponent<Brimlet::Modules::Input::Triggerable>();
        logic = &systems->AddComponent<ESCityLogic>();
        view = &systems->AddComponent<ESCityView>();
        view->PlateActiveScales = {1.1f, 1.3f, 1.5f};
        // Supplies a picture for every name in the configuration's grade lists, so whichever one
        // the view chooses can be found.
        for (const auto& list : configs.Core->CityGradeSprites) {
            for (const std::string& name : list.List) {
                view->CitySprites[name] = Picture(name);
            }
        }
        click = &systems->AddComponent<ESCityClick>();
    }
    // A saved game in which city 10 was bought up to power level 7.
    static void StoreCityAtLevelSeven() {
        // The raw strings are joined into one JSON text. In UpgradedCities the keys and values are
        // parallel lists: key 10 at the first place belongs to level 7 at the first place.
        SettingsStore::Get().SetString(
            "RegionsData",
            R"({"UnlockedRegions":[1],"ConstructedRoads":[],"UpgradedCities":{"_keyValues":[10],)"
            R"("_keys":[10],"_values":[7]},"Money":{"value":5.0},"Experience":{"value":0.0},)"
            R"("Level":{"value":1},"CanUnlockRegionsCount":{"value":0},"ResourceTypesDiscovered":)"
            R"({"_keyValues":[],"_keys":[],"_values":[]}})");
    }
    // Sets the flag for a connected type directly, with no road built. The tests read the results
    // straight afterwards without running a frame, so the systems have to react to the change
    // itself.
    void Connect(ResourceType t) { City().ResourceTypesConnected[t].SetValue(true); }
    float PlateScale(size_t i) { return City().PlateTransforms[i]->LocalScale().x; }
    bool SmallShown(size_t i) { return City().ChildResources[i]->GetGameObject().ActiveSelf(); }
    ResourceType SmallType(size_t i) { return City().ChildResources[i]->Type.Value(); }
    Color PlateColor(size_t i) { return City().PlateRenderers[i]->GetColor(); }
    Color ColorOf(ResourceType t) { return *configs.Core->ResourceColors.TryGet(t); }
    // Needs a picture to have been chosen already, since the sprite is followed without a check.
    const std::string& PictureName() { return City().BuildingRenderer->GetSprite()->Name(); }
    // Sends a click through the city's own dispatcher, at once and without a screen position. What
    // the click sets off over time still needs RunSeconds.
    void Tap() {
        PointerEventData e;
        city->GetGameObject().GetComponent<PointerEventDispatcher>()->Execute(
            PointerEventKind::PointerClick, e);
    }
    UIPCityUpgradePopup& CityPopup() { return *Popup<UIPCityUpgradePopup>(); }

    // Plain pointers to components that belong to the systems object. The fixture does not delete
    // them.
    ESCityLogic* logic = nullptr;
    ESCityView* view = nullptr;
    ESCityClick* click = nullptr;
};

// Grade and power level are separate: the grade counts connected types and starts at 0, while the
// power level starts at 1 even for a city nothing leads to.
TEST_F(CityTest, ACityWithoutARoadHasGradeZeroNoPlatesAndNoSmallResources) {
    StartWithUi();
    EXPECT_EQ(City().Grade.Value(), 0);
    EXPECT_EQ(City().PowerLevel.Value(), 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PlateScale(i), 0.0f) << i;
        EXPECT_FALSE(SmallShown(i)) << i;
    }
}

// Two orders are at work. Plates are coloured in map order, so electricity takes plate 0 and moves
// food to plate 1. Small resources keep the order of connection, so food stays first and
// electricity comes second. Water ends up third in both.
TEST_F(CityTest, FoodThenElectricityColoursPlatesInMapOrderWhileSmallResourcesKeepTheirTypes) {
    StartWithUi();
    Connect(ResourceType::Food);
    EXPECT_EQ(City().Grade.Value(), 1);
    // Each plate has its own scale once active, taken from PlateActiveScales by index: 1.1, 1.3
    // and 1.5.
    EXPECT_FLOAT_EQ(PlateScale(0), 1.1f);
    EXPECT_EQ(PlateScale(1), 0.0f);
    EXPECT_TRUE(SmallShown(0));
    EXPECT_FALSE(SmallShown(1));
    EXPECT_EQ(PlateColor(0), ColorOf(ResourceType::Food));
    EXPECT_EQ(SmallType(0), ResourceType::Food);

    Connect(ResourceType::Electricity);
    EXPECT_EQ(City().Grade.Value(), 2);
    EXPECT_FLOAT_EQ(PlateScale(1), 1.3f);
    EXPECT_EQ(PlateColor(0), ColorOf(ResourceType::Electricity));
    EXPECT_EQ(PlateColor(1), ColorOf(ResourceType::Food));
    EXPECT_EQ(SmallType(0), ResourceType::Food);
    EXPECT_EQ(SmallType(1), ResourceType::Electricity);
    EXPECT_TRUE(SmallShown(1));
    EXPECT_FALSE(SmallShown(2));

    Connect(ResourceType::Water);
    EXPECT_EQ(City().Grade.Value(), 3);
    EXPECT_FLOAT_EQ(PlateScale(2), 1.5f);
    EXPECT_EQ(PlateColor(2), ColorOf(ResourceType::Water));
    EXPECT_EQ(SmallType(2), ResourceType::Water);
}

// Levels 1 to 5 show the first picture, 6 to 10 the second and 11 upwards the third. The cases sit
// on both sides of each step, and 40 lies far beyond the last one.
TEST_F(CityTest, PowerLevelsChooseThePictureByBandsOfFiveAndAreSavedPerCity) {
    StartWithUi();
    struct Case {
        int Level;
        const char* Picture;
    };
    for (const Case& c : {Case{1, "City1Grade1"}, Case{5, "City1Grade1"}, Case{6, "City1Grade2"},
                          Case{10, "City1Grade2"}, Case{11, "City1Grade3"},
                          Case{40, "City1Grade3"}}) {  // past the last band: the last picture
        City().PowerLevel.SetValue(c.Level);
        EXPECT_EQ(PictureName(), c.Picture) << c.Level;
        // Checked before it is followed, because the lookup gives null for a city that has no
        // entry. The entry has to be there for level 1 as well.
        ASSERT_NE(data->CSD.UpgradedCities.TryGet(10), nullptr);
        EXPECT_EQ(*data->CSD.UpgradedCities.TryGet(10), c.Level);
    }
}

// The saved game has to be in the store before StartWithUi, which loads it. Level 7 lies in the
// second band, so the picture shows that the restored level also reached the view.
TEST_F(CityTest, ASavedPowerLevelIsRestoredWhenTheCityRegisters) {
    StoreCityAtLevelSeven();
    StartWithUi();
    EXPECT_EQ(City().PowerLevel.Value(), 7);
    EXPECT_EQ(PictureName(), "City1Grade2");
}

// Money and price are compared with their fractions, but only the whole part is charged. With
// 300.8 against 300.75 the upgrade goes through and takes 300. With 300.75 against 300.8 it is
// refused, although both have the same whole part. Equal amounts are enough.
TEST_F(CityTest, TheUpgradeComparesThePriceWholeAndChargesItTruncated) {
    StartWithUi();
    struct Case {
        double Money;
        double Cost;
        bool Bought;
        double Left;
    };
    // The remainder is written as a subtraction so that it carries the same rounding as the
    // charge. A plain 0.8 would differ by more than the comparison allows.
    for (const Case& c : {Case{300.8, 300.75, true, 300.8 - 300.0},
                          Case{300.75, 300.8, false, 300.75}, Case{300.0, 300.0, true, 0.0}}) {
        // An upgrade in the previous case has raised the level, so each case starts from 1 again.
        City().PowerLevel.SetValue(1);
        data->CSD.Money.SetValue(c.Money);
        EXPECT_EQ(click->Upgrade(City(), c.Cost), c.Bought) << c.Cost;
        EXPECT_DOUBLE_EQ(data->CSD.Money.Value(), c.Left) << c.Cost;
        EXPECT_EQ(City().PowerLevel.Value(), c.Bought ? 2 : 1) << c.Cost;
    }
    // The last case left the city at level 2, and the price grows with the level to be reached: 2
    // x 75 x 3 = 450, where level 1 costs 2 x 75 x 2 = 300.
    EXPECT_DOUBLE_EQ(meta->CalculateCityUpgradeCost(*city, City()), 2.0 * 75 * 3);
}

// Half a second leaves time for a popup to open, so its absence is not a matter of being early.
// The tap gives no vibration either.
TEST_F(CityTest, ATapOnACityWithoutRoadsOpensNothing) {
    StartWithUi();
    Tap();
    RunSeconds(0.5);
    EXPECT_FALSE(CityPopup().IsOpen().Value());
    EXPECT_EQ(PlayedPresets(HapticType::Selection), 0);
}

// Follows the whole purchase: the tap selects the city and opens the popup with the price, and the
// button buys, closes the popup and clears the selection.
TEST_F(CityTest, ATapOffersTheNextLevelAtThePriceOfThatMomentAndTheButtonBuysIt) {
    StartWithUi();
    Connect(ResourceType::Electricity);
    data->CSD.Money.SetValue(1000.0);
    Tap();
    RunSeconds(0.1);
    ASSERT_TRUE(CityPopup().IsOpen().Value());
    EXPECT_EQ(CityPopup().CurrentBuilding(), city);
    EXPECT_TRUE(city->Selected.Value());
    EXPECT_EQ(CityPopup().GradeLabel->Text, "1");
    const double price = 2.0 * 75 * 2;
    EXPECT_EQ(CityPopup().UpgradeCostLabelEnough->Text,
              Veltra::Utilities::UtilityCalculations::FormatDoubleShort(price));
    EXPECT_EQ(PlayedPresets(HapticType::Selection), 1);  // the tap's click vibration

    // The price stays the one captured at the tap, even if the level changes meanwhile.
    City().PowerLevel.SetValue(3);
    // At level 3 a fresh price would be 2 x 75 x 4 = 600, but 300 is charged. The level, in
    // contrast, is taken at the moment of the click, so it goes from 3 to 4.
    CityPopup().UpgradeButtonEnough->Click();
    RunSeconds(0.5);
    EXPECT_EQ(City().PowerLevel.Value(), 4);
    EXPECT_DOUBLE_EQ(data->CSD.Money.Value(), 1000.0 - price);
    EXPECT_FALSE(CityPopup().IsOpen().Value());
    EXPECT_FALSE(city->Selected.Value());
}

// The road cost popup is opened directly, then the city is tapped twice. The first tap swaps one
// popup for the other, and the second must not close the one already open for the same city.
TEST_F(CityTest, ATapClosesTheRoadCostPopupAndKeepsTheCityPopupOfAnotherTap) {
    StartWithUi();
    Connect(ResourceType::Water);
    auto& cost = *Popup<Veltra::UI::UIPCostPopup>();
    cost.SetPopup(city->GetTransform().Position(), 120.0, ResourceType::Water);
    RunSeconds(0.1);
    ASSERT_TRUE(cost.IsOpen().Value());
    Tap();
    RunSeconds(0.1);
    EXPECT_FALSE(cost.IsOpen().Value());
    EXPECT_TRUE(CityPopup().IsOpen().Value());
    Tap();  // the same city again: still open, the same city
    RunSeconds(0.1);
    EXPECT_TRUE(CityPopup().IsOpen().Value());
    EXPECT_EQ(CityPopup().CurrentBuilding(), city);
}

TEST_F(CityTest, TheCameraMovesToShowAPopupOfACityAtTheScreenEdge) {
    StartWithUi();
    Connect(ResourceType::Electricity);
    // The city just inside the top edge: the popup above it would leave the screen.
    camera->GetTransform().SetPosition({0.0f, -4.7f, -20.0f});
    // Kept to compare with at the end: the camera has to have moved up, which brings the city
    // lower on the screen and makes room above it.
    const glm::vec3 before = camera->GetTransform().Position();
    Tap();
    // The camera is taken over within the tap itself, before a frame has run, and is handed back
    // once the move is over.
    EXPECT_TRUE(mCamera->CameraIsControlled);
    RunSeconds(0.7);
    EXPECT_FALSE(mCamera->CameraIsControlled);
    EXPECT_GT(camera->GetTransform().Position().y, before.y);
}

TEST_F(CityTest, AnUpgradeFinishesTheTutorialsUpgradeStageOnly) {
    StartWithUi();
    // Pairs of the stage before and after the purchase. Just stage 2 moves on, to 3; a tutorial at
    // 0 or already at 3 stays where it is.
    for (const auto& [before, after] : {std::pair{2, 3}, std::pair{0, 0}, std::pair{3, 3}}) {
        data->TutorialStagesCompleted.SetValue(before);
        // Filled up in each round, so that a refused purchase cannot be mistaken for a stage that
        // did not move.
        data->CSD.Money.SetValue(1000.0);
        ASSERT_TRUE(click->Upgrade(City(), 300.0));
        EXPECT_EQ(data->TutorialStagesCompleted.Value(), after) << before;
    }
}

TEST_F(CityTest, ACoinSquashesThePictureForHalfASecondAndARepeatRestartsIt) {
    StartWithUi();
    Transform& parent = *City().BuildingRendererParent;
    City().OnCoinReceived.Execute();
    RunSeconds(0.2);
    const glm::vec3 mid = parent.LocalScale();
    EXPECT_GT(mid.x, 1.05f);
    // What the width gains the height loses: at a width of 1.1 the height is 0.9.
    EXPECT_NEAR(mid.y, 2.0f - mid.x, 1e-5f);
    EXPECT_FLOAT_EQ(mid.z, 1.0f);
    RunSeconds(0.2);
    City().OnCoinReceived.Execute();  // starts over
    RunSeconds(0.2);
    // It is now 0.6 seconds since the first coin but 0.2 since the second. A bounce that had not
    // started over would be finished, so a wide picture proves the restart.
    EXPECT_GT(parent.LocalScale().x, 1.05f);
    // Brings the time since the second coin to 0.55 seconds, just past the bounce's half second.
    RunSeconds(0.35);
    EXPECT_NEAR(parent.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(parent.LocalScale().y, 1.0f, 1e-5f);
    // Disabling the city stops a running bounce where it is.
    City().OnCoinReceived.Execute();
    RunSeconds(0.2);
    const float stopped = parent.LocalScale().x;
    City().Disable();
    RunSeconds(0.2);
    // The scale is held where it stood, neither carried on nor set back to 1.
    EXPECT_FLOAT_EQ(parent.LocalScale().x, stopped);
}

// The pop differs from the bounce in shape and in time. It scales both axes alike, and it starts
// some time after the purchase. While it runs, a coin's bounce must not take over the same
// transform.
TEST_F(CityTest, ABoughtLevelPopsThePictureOnceTheCoinsHaveLandedWithoutACoinCuttingItShort) {
    StartWithUi();
    Transform& parent = *City().BuildingRendererParent;
    data->CSD.Money.SetValue(1000.0);
    ASSERT_TRUE(click->Upgrade(City(), 300.0));
    RunSeconds(0.5);  // the coins are still on their way
    EXPECT_FLOAT_EQ(parent.LocalScale().x, 1.0f);
    // 1.05 seconds after the purchase, where the pop is well under way.
    RunSeconds(0.55);
    const glm::vec3 pop = parent.LocalScale();
    EXPECT_GT(pop.x, 1.15f);
    EXPECT_FLOAT_EQ(pop.y, pop.x) << "a pop keeps the picture's shape";
    City().OnCoinReceived.Execute();  // a delivery's coin does not squash it meanwhile
    RunSeconds(0.05);
    // A squash would make the height 2 minus the width, so equal axes show that the coin was
    // ignored and the pop went on.
    EXPECT_FLOAT_EQ(parent.LocalScale().y, parent.LocalScale().x);
    RunSeconds(0.6);
    EXPECT_NEAR(parent.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(parent.LocalScale().y, 1.0f, 1e-5f);
    City().OnCoinReceived.Execute();  // and the coins bounce it again once it is over
    RunSeconds(0.2);
    EXPECT_GT(parent.LocalScale().x, 1.05f);
    EXPECT_NEAR(parent.LocalScale().y, 2.0f - parent.LocalScale().x, 1e-5f);
}

// Loading and registering again both set a level without a purchase, and neither may set off the
// pop.
TEST_F(CityTest, TheLevelACityComesWithDoesNotPop) {
    StoreCityAtLevelSeven();
    StartWithUi();
    ASSERT_EQ(City().PowerLevel.Value(), 7);
    // Out of play and back, as after a level change: it registers again with the level it has.
    City().Disable();
    RunSeconds(0.05);
    City().Enable();
    // Thirty steps of 0.05 seconds cover 1.5 seconds, past the 1.05 at which the previous test
    // finds a bought level's pop at work. Checking at each step catches a pop that would be over
    // by the end.
    for (int i = 0; i < 30; ++i) {
        RunSeconds(0.05);
        ASSERT_FLOAT_EQ(City().BuildingRendererParent->LocalScale().x, 1.0f) << i;
    }
}

}  // namespace
