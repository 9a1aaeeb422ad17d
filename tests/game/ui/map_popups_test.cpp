// The city upgrade and cost popups: texts, the affordable and unaffordable looks, the top-level
// mark, the selected city, the per-frame follow, and the resource label.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/contrast.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ui/hud/ui_map_cover.h"
#include "game/utilities/utility_calculations.h"
#include "tests/game/app_managers/camera_fixture.h"

namespace CameraTest {
namespace {

using Veltra::UI::UIPCityUpgradePopup;
using Veltra::UI::UIPCostPopup;

// The label shows 1 + (Power - 1) * IncomePerUpgrade as a percentage, so level 1 is the plain 100%
// whatever the factor. With 0.05 at level 30 that is 1 + 29 * 0.05 = 2.45, written "245%". A
// decimal appears where there is one to show, as in "112.5%", while whole values carry no ".0".
TEST(PowerLabel, ShowsTheIncomeFactorInPercentInItsShortestForm) {
    struct Case {
        float IncomePerUpgrade;
        int Power;
        const char* Text;
    };
    const Case cases[] = {{0.35f, 2, "135%"},  {0.35f, 1, "100%"}, {0.125f, 2, "112.5%"},
                          {0.05f, 30, "245%"}, {0.1f, 4, "130%"},  {0.333f, 2, "133.3%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIPCityUpgradePopup::PowerText(c.IncomePerUpgrade, c.Power), c.Text)
            << c.IncomePerUpgrade << " at " << c.Power;
    }
}

struct PopupsFixture : CameraFixture {
    void SetUp() override {
        Start();
        FinishStartFlight();
        city = Popup<UIPCityUpgradePopup>();
        cost = Popup<UIPCostPopup>();
        ASSERT_NE(city, nullptr);
        ASSERT_NE(cost, nullptr);
    }
    CBuilding& AddCity(const char* name, glm::vec3 at) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        return go.AddComponent<CBuilding>();
    }
    static bool Active(const Behaviour* part) {
        return part != nullptr && part->GetGameObject().ActiveInHierarchy();
    }
    static bool Active(const GameObject* part) {
        return part != nullptr && part->ActiveInHierarchy();
    }
    void SetMoney(double money) { data->CSD.Money.SetValue(money); }
    // A HUD piece 100 pixels tall along the top (edge 1) or the bottom (edge 0) of the screen.
    // The strip's cover: other covers may exist where an earlier test registered the windows.
    Veltra::UI::UIMapCover& CoverStrip(float edge) {
        GameObject& hud = GameObject::Create("Hud");
        auto& strip = hud.AddComponent<RectTransform>();
        strip.AnchorMin = {0.0f, edge};
        strip.AnchorMax = {1.0f, edge};
        strip.Pivot = {0.5f, edge};
        strip.SizeDelta = {0.0f, 100.0f};
        return hud.AddComponent<Veltra::UI::UIMapCover>();
    }

    UIPCityUpgradePopup* city = nullptr;
    UIPCostPopup* cost = nullptr;
};

TEST_F(PopupsFixture, TheUpgradeButtonsShowUpToLevel29AndTheMaxMarkFrom30WhateverTheMoney) {
    CBuilding& a = AddCity("A", {3.0f, 2.0f, 0.0f});
    // Far above the cost of 100, so a missing upgrade button in the loop below can only come from
    // the level, not from a lack of money.
    SetMoney(1e12);
    city->SetPopup(&a, 100.0, 29, nullptr, nullptr);
    Frame();
    EXPECT_TRUE(Active(city->UpgradeButtonEnough));
    EXPECT_FALSE(Active(city->MaxGradeParent));
    EXPECT_EQ(city->GradeLabel->Text, "29");

    // 30 is the first level at the maximum and 31 lies past it, so a check for equality with 30
    // would fail on the second pass.
    for (int power : {30, 31}) {
        city->SetPopup(&a, 100.0, power, nullptr, nullptr);
        Frame();
        EXPECT_FALSE(Active(city->UpgradeButtonEnough)) << power;
        EXPECT_FALSE(Active(city->UpgradeButtonNotEnough)) << power;
        EXPECT_TRUE(Active(city->MaxGradeParent)) << power;
        // The money no longer drives the buttons.
        SetMoney(0.0);
        EXPECT_FALSE(Active(city->UpgradeButtonNotEnough)) << power;
        // Puts the money back so that the pass for 31 also starts from an affordable cost.
        SetMoney(1e12);
    }
}

// The limit is inclusive: with a cost of 1500, 1499 shows the unaffordable button and 1500 the
// affordable one. The later money changes are checked without running a frame.
TEST_F(PopupsFixture, MoneyEqualToTheCostAffordsAndRisingMoneySwitchesTheButtonAtOnce) {
    CBuilding& a = AddCity("A", {3.0f, 2.0f, 0.0f});
    SetMoney(1499.0);
    city->SetPopup(&a, 1500.0, 3, nullptr, nullptr);
    Frame();
    EXPECT_FALSE(Active(city->UpgradeButtonEnough));
    EXPECT_TRUE(Active(city->UpgradeButtonNotEnough));
    const std::string costText = Veltra::Utilities::UtilityCalculations::FormatDoubleShort(1500.0);
    // Both buttons carry the same cost text from the start, so switching between them when the
    // money changes needs no new text.
    EXPECT_EQ(city->UpgradeCostLabelEnough->Text, costText);
    EXPECT_EQ(city->UpgradeCostLabelNotEnough->Text, costText);
    // The expected text is built from the loaded configuration, so tuning the income factor does
    // not break this test.
    const float income = config->Core().IncomePerUpgrade;
    EXPECT_EQ(city->PowerLabel->Text, UIPCityUpgradePopup::PowerText(income, 3));

    SetMoney(1500.0);
    EXPECT_TRUE(Active(city->UpgradeButtonEnough));
    EXPECT_FALSE(Active(city->UpgradeButtonNotEnough));
    SetMoney(10.0);
    EXPECT_FALSE(Active(city->UpgradeButtonEnough));
}

TEST_F(PopupsFixture, AClickOnTheAffordableButtonClosesThePopupThenRunsThePurchaseOnce) {
    CBuilding& a = AddCity("A", {3.0f, 2.0f, 0.0f});
    SetMoney(100.0);
    int purchases = 0;
    // Starts as true so that the later check for false passes only if the callback ran and found
    // the popup already closed.
    bool openDuringPurchase = true;
    city->SetPopup(
        &a, 50.0, 2,
        [&] {
            ++purchases;
            openDuringPurchase = city->IsOpen().Value();
        },
        nullptr);
    Frame();
    city->UpgradeButtonEnough->Click();
    // Closing and the purchase may take several frames after the click. Thirty are run so that a
    // second, late call of the callback would be counted as well.
    runtime.RunFrames(30);
    EXPECT_EQ(purchases, 1);
    EXPECT_FALSE(openDuringPurchase);
    EXPECT_FALSE(Shown<UIPCityUpgradePopup>());
    EXPECT_EQ(city->CurrentBuilding(), nullptr);
    // The look-alike never buys.
    city->SetPopup(
        &a, 500.0, 2, [&] { ++purchases; }, nullptr);
    Frame();
    // The cost of 500 is above the money of 100, so this is the button on show. The callback is a
    // real one here, which means a purchase would raise the count to 2.
    city->UpgradeButtonNotEnough->Click();
    runtime.RunFrames(5);
    EXPECT_EQ(purchases, 1);
}

TEST_F(PopupsFixture, OpeningOnAThenBSelectsOnlyBFollowsItAndClosingSelectsNone) {
    CBuilding& a = AddCity("A", {3.0f, 2.0f, 0.0f});
    CBuilding& b = AddCity("B", {2.0f, 0.0f, 0.0f});
    city->SetPopup(&a, 10.0, 1, nullptr, nullptr);
    Frame();
    EXPECT_TRUE(a.Selected.Value());
    // B is opened without closing A first. The popup itself has to release the old selection,
    // otherwise two cities would stay marked.
    city->SetPopup(&b, 10.0, 1, nullptr, nullptr);
    Frame();
    EXPECT_FALSE(a.Selected.Value());
    EXPECT_TRUE(b.Selected.Value());
    EXPECT_EQ(city->CurrentBuilding(), &b);
    EXPECT_TRUE(Shown<UIPCityUpgradePopup>());

    // The pivot sits on B's screen point while the camera moves under it.
    mCamera->MoveSmoothlyTo({4.0f, 3.0f, -20.0f}, 0.5f, true);
    for (int i = 0; i < 40; ++i) {
        Frame();
        const glm::vec3 screen = camera->WorldToScreenPoint(b.GetTransform().Position());
        const UIRect pivot = city->PivotParent()->ScreenRect();
        // The follow is checked in each frame and not just at the end, so a pivot that lags behind
        // the camera shows up during the move. The middle of the pivot's lower edge is the point
        // that must match the city.
        ASSERT_NEAR((pivot.Min.x + pivot.Max.x) / 2.0f, screen.x, 1.0f) << "frame " << i;
        ASSERT_NEAR(pivot.Min.y, screen.y, 1.0f) << "frame " << i;
    }
    // Makes sure the camera really moved; with a resting camera the loop above would prove nothing
    // about following.
    EXPECT_NE(CameraPosition().x, kStartTarget.x);

    Brimlet::Core::UI::Manager::UIManager* manager = ui;
    // The popup is hidden from outside, through the manager and not through one of its buttons.
    // Deselecting the city must therefore belong to hiding itself.
    manager->HideAllPanelsOfType<UIPCityUpgradePopup>();
    runtime.RunFrames(2);
    EXPECT_FALSE(a.Selected.Value());
    EXPECT_FALSE(b.Selected.Value());
    EXPECT_EQ(city->CurrentBuilding(), nullptr);
}

TEST_F(PopupsFixture, TheCostPopupShowsOneResourceLabelAndTheMoneyStatusLook) {
    SetMoney(100.0);
    cost->SetPopup({3.0f, 2.0f, 0.0f}, 120.0, ResourceType::Food);
    Frame();
    EXPECT_TRUE(Shown<UIPCostPopup>());
    // Goes through the whole dictionary, so a label left on from another resource is caught as
    // well as a missing Food label.
    for (const auto& [type, label] : cost->LabelDictionary) {
        EXPECT_EQ(Active(label), type == ResourceType::Food) << static_cast<int>(type);
    }
    EXPECT_EQ(cost->CostLabel->Text,
              Veltra::Utilities::UtilityCalculations::FormatDoubleShort(120.0));
    EXPECT_EQ(cost->StatusIcon->SpriteImage, cost->NotEnoughMoneySprite);
    EXPECT_EQ(cost->StatusIcon->Tint, cost->NotEnoughMoneyColor);
    EXPECT_EQ(cost->CostLabel->Tint, cost->NotEnoughMoneyColor);

    // 120 equals the cost and is enough, as with the city popup. The affordable look has separate
    // colours for icon and label, while the unaffordable one uses a single colour for both.
    SetMoney(120.0);
    EXPECT_EQ(cost->StatusIcon->SpriteImage, cost->EnoughMoneySprite);
    EXPECT_EQ(cost->StatusIcon->Tint, cost->EnoughMoneySpriteColor);
    EXPECT_EQ(cost->CostLabel->Tint, cost->EnoughMoneyLabelColor);

    // Placed once on the point, in the middle of the screen where the camera looks.
    const UIRect pivot = cost->PivotParent->ScreenRect();
    // Half of the 540 x 960 screen is (270, 480). As with the city popup, the point lies at the
    // middle of the pivot's lower edge.
    EXPECT_NEAR((pivot.Min.x + pivot.Max.x) / 2.0f, 270.0f, 1.0f);
    EXPECT_NEAR(pivot.Min.y, 480.0f, 1.0f);

    // Empty has no label of its own, so the Food label from the previous opening must be switched
    // off. The cost of 5 is covered by the 120 in hand, which leaves the affordable look on for
    // the last check.
    cost->SetPopup({3.0f, 2.0f, 0.0f}, 5.0, ResourceType::Empty);
    Frame();
    for (const auto& [type, label] : cost->LabelDictionary) {
        EXPECT_FALSE(Active(label)) << static_cast<int>(type);
    }
    // After hiding, money changes no longer touch the popup.
    ui->HideAllPanelsOfType<UIPCostPopup>();
    runtime.RunFrames(2);
    SetMoney(0.0);
    // With no money and a cost of 5, a popup still listening would have changed to the
    // unaffordable sprite.
    EXPECT_EQ(cost->StatusIcon->SpriteImage, cost->EnoughMoneySprite);
}

// The colour a part is drawn on: the nearest plain plate among its parents.
Color PlateBehind(const Component& part) {
    for (const Transform* t = part.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        const auto* image = t->GetGameObject().GetComponent<UIImage>();
        if (image != nullptr && image->Tint.a >= 1.0f && image->SpriteImage == nullptr) {
            return image->Tint;
        }
    }
    return Color::Clear();
}

TEST_F(PopupsFixture, ThePopupsInkReadsOnItsPlateWithAndWithoutTheMoney) {
    CBuilding& a = AddCity("A", {3.0f, 2.0f, 0.0f});
    SetMoney(0.0);
    city->SetPopup(&a, 300.0, 2, nullptr, nullptr);
    cost->SetPopup({3.0f, 2.0f, 0.0f}, 120.0, ResourceType::Water);
    Frame();
    auto caption = [](const Behaviour* button) -> const UIText* {
        const Transform* face = button->GetTransform().Find("Face");
        const Transform* box = face != nullptr ? face->Find("Caption") : nullptr;
        return box != nullptr ? box->GetGameObject().GetComponentInChildren<UIText>(true) : nullptr;
    };
    struct Case {
        const char* Name;
        const Graphic* Part;
    };
    // Read while the money is short; the income and the affordable look are read after.
    const Case shortOfMoney[] = {{"income", city->PowerLabel},
                                 {"grey button's caption", caption(city->UpgradeButtonNotEnough)},
                                 {"grey button's price", city->UpgradeCostLabelNotEnough},
                                 {"road price", cost->CostLabel},
                                 {"road status", cost->StatusIcon}};
    for (const Case& c : shortOfMoney) {
        ASSERT_NE(c.Part, nullptr) << c.Name;
        EXPECT_GE(Engine::ContrastRatio(c.Part->Tint, PlateBehind(*c.Part)), 4.5) << c.Name;
    }
    SetMoney(1000.0);
    EXPECT_GE(Engine::ContrastRatio(cost->CostLabel->Tint, PlateBehind(*cost->CostLabel)), 4.5);
    EXPECT_GE(Engine::ContrastRatio(cost->StatusIcon->Tint, PlateBehind(*cost->StatusIcon)), 4.5);
    // The road's resource: its symbol on the plate in the resource's colour.
    for (const auto& [type, label] : cost->LabelDictionary) {
        SCOPED_TRACE(static_cast<int>(type));
        const Transform* icon = label->GetTransform().Find("Icon");
        ASSERT_NE(icon, nullptr);
        const auto* symbol = icon->GetGameObject().GetComponent<UIImage>();
        ASSERT_NE(symbol, nullptr);
        EXPECT_GE(Engine::ContrastRatio(symbol->Tint, PlateBehind(*symbol)), 4.5);
    }
}

TEST_F(PopupsFixture, TheCostPopupHangsUnderItsPointWhereTheHudWouldCoverItAndAboveElsewhere) {
    // A HUD strip over the top 100 pixels of the 540 x 960 screen.
    const Veltra::UI::UIMapCover& strip = CoverStrip(1.0f);
    ASSERT_NEAR(strip.ScreenRect().Min.y, 860.0f, 1.0f);

    SetMoney(1000.0);
    // The camera looks at (3, 2) from 4 units: 120 pixels a unit, (3, 2) at (270, 480).
    struct Case {
        float ScreenY;
        bool Below;
    };
    // Canvas units are half pixels here: the card stands 38 to 96 pixels above its point.
    const float k = cost->PivotParent->ScaleFactor();
    ASSERT_NEAR(k, 0.5f, 1e-4f);
    const Case cases[] = {{480.0f, false}, {850.0f, true}, {780.0f, true},
                          {740.0f, false}, {820.0f, true}, {300.0f, false}};
    for (const Case& c : cases) {
        const float worldY = 2.0f + (c.ScreenY - 480.0f) / 120.0f;
        cost->SetPopup({3.0f, worldY, 0.0f}, 120.0, ResourceType::Water);
        runtime.RunFrames(30);  // the show animation has ended
        EXPECT_EQ(cost->HangsBelow(), c.Below) << c.ScreenY;
        const UIRect bubble = cost->Bubble->ScreenRect();
        const UIRect tail = cost->Tail->ScreenRect();
        EXPECT_FALSE(Veltra::UI::UIMapCover::Covers(bubble)) << c.ScreenY;
        EXPECT_NEAR(bubble.Center().x, 270.0f, 1.0f) << c.ScreenY;
        // The tail's tip stays 46 units off the point, on the card's side, and the point
        // itself (where the finger is) is never under the card.
        if (c.Below) {
            EXPECT_NEAR(tail.Max.y, c.ScreenY - 46.0f * k, 1.0f) << c.ScreenY;
            EXPECT_LT(bubble.Max.y, c.ScreenY) << c.ScreenY;
            EXPECT_EQ(cost->TailImage->SpriteImage, cost->TailUpSprite) << c.ScreenY;
        } else {
            EXPECT_NEAR(tail.Min.y, c.ScreenY + 46.0f * k, 1.0f) << c.ScreenY;
            EXPECT_GT(bubble.Min.y, c.ScreenY) << c.ScreenY;
            EXPECT_NE(cost->TailImage->SpriteImage, cost->TailUpSprite) << c.ScreenY;
        }
    }
}

TEST_F(PopupsFixture, TheCostPopupStaysAboveAPointBehindTheHudAtTheBottom) {
    // A panel over the bottom 100 pixels, as the level panel lies along the bottom edge.
    CoverStrip(0.0f);
    SetMoney(1000.0);
    // Points behind the panel and just above it: hanging under the point would leave the screen
    // or go under the panel too, so the card stays above, on the screen.
    for (const float y : {60.0f, 95.0f, 110.0f}) {
        cost->SetPopup({3.0f, 2.0f + (y - 480.0f) / 120.0f, 0.0f}, 120.0, ResourceType::Food);
        runtime.RunFrames(30);
        EXPECT_FALSE(cost->HangsBelow()) << y;
        const UIRect bubble = cost->Bubble->ScreenRect();
        EXPECT_GT(bubble.Min.y, y) << y;
        EXPECT_LE(bubble.Max.y, 960.0f) << y;
    }
}

TEST_F(PopupsFixture, TheCostPopupStaysOnScreenNearTheSideEdgesWithItsPointerOnThePoint) {
    SetMoney(1000.0);
    const float k = cost->PivotParent->ScaleFactor();
    // Screen x of the point (pixels, 540 wide), mid-height, above and under a top strip alike.
    const float xs[] = {60.0f, 100.0f, 270.0f, 440.0f, 480.0f, 150.0f};
    for (const float x : xs) {
        const float worldX = 3.0f + (x - 270.0f) / 120.0f;
        cost->SetPopup({worldX, 2.0f, 0.0f}, 120.0, ResourceType::Food);
        runtime.RunFrames(30);
        const UIRect bubble = cost->Bubble->ScreenRect();
        const UIRect tail = cost->Tail->ScreenRect();
        EXPECT_GE(bubble.Min.x, 0.0f) << x;
        EXPECT_LE(bubble.Max.x, 540.0f) << x;
        // The pointer still points at the point, from the card's straight edge.
        EXPECT_NEAR(tail.Center().x, x, 1.0f) << x;
        EXPECT_GE(tail.Min.x, bubble.Min.x + 58.0f * k - 1.0f) << x;
        EXPECT_LE(tail.Max.x, bubble.Max.x - 58.0f * k + 1.0f) << x;
    }
    // Away from the edges it is centred on its point.
    cost->SetPopup({3.0f, 2.0f, 0.0f}, 120.0, ResourceType::Food);
    runtime.RunFrames(30);
    EXPECT_NEAR(cost->Bubble->ScreenRect().Center().x, 270.0f, 1.0f);
}

}  // namespace
}  // namespace CameraTest
