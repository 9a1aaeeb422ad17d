// Flying items (pools, runs, arrivals), off-screen pointers (edge placement, turning, fades,
// pool growth), the level and lives panels, the joystick and the camera-facing billboard.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ui/elements/ui_element_joystick.h"
#include "game/ui/panels/coin_bursts.h"
#include "game/ui/panels/panel_templates.h"
#include "game/ui/panels/ui_p_flying_items.h"
#include "game/ui/panels/ui_p_level_progress.h"
#include "game/ui/panels/ui_p_lives_indicator.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/ui_punch.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/window_templates.h"
#include "game/utilities/constant_look_at_camera.h"
#include "tests/game/app_managers/camera_fixture.h"

namespace CameraTest {
namespace {

using Veltra::UI::Int2;
using Veltra::UI::PointerData;
using Veltra::UI::UIElementOffScreenObjectPointer;
using Veltra::UI::UIPFlyingItems;
using Veltra::UI::UIPLevelProgress;
using Veltra::UI::UIPLivesIndicator;
using Veltra::UI::UIPOffScreenObjectPointers;
using Veltra::UI::ViewportBox;

// Drives the HUD's moving parts frame by frame and compares what they show with numbers worked out
// by hand. The fixtures start the camera scene, fetch or open a panel and turn seconds into
// frames; each test then launches bursts, moves targets or changes a stored value and reads the
// panel's state after a chosen time. Pure functions, such as the edge placement and the punch
// curve, are checked without a scene. Templates are registered before Start, and the random seed
// is fixed so that scattered items fly the same way on each run.
struct PanelsFixture : CameraFixture {
    void SetUp() override {
        Veltra::UI::RegisterPanelTemplates();
        Engine::Random::Seed(7);
        Start();
        FinishStartFlight();
    }
    // Runs Show as a task and then two frames, so the caller gets the panel after its opening has
    // had time to advance. The reference points at the interface's own panel, not at a copy.
    template <class T>
    T& ShownPanel() {
        T* panel = Popup<T>();
        EXPECT_NE(panel, nullptr);
        Engine::RunParallel(panel->Show(false), panel);
        runtime.RunFrames(2);
        return *panel;
    }
    // Rounds to the nearest frame at 60 a second: 0.7 s is 42 frames and 0.55 s is 33. The added
    // half keeps a product just under a whole number from losing a frame.
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
};

// Each call makes a separate sprite. The flying items keep a pool per sprite, so a coin and a gem
// made here draw on different pools.
std::shared_ptr<Sprite> MakeSprite(const char* name) {
    return Sprite::Create(Image(4, 4), 100.0f, {0.5f, 0.5f}, name);
}

TEST(FlyingItemsNextPowerOfTwo, RoundsUpAndKeepsZero) {
    // Exact powers stay as they are (32 gives 32), one past a power doubles it (33 gives 64), and
    // 0 stays 0 rather than becoming 1.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {32, 32}, {33, 64}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(UIPFlyingItems::NextPowerOfTwo(in), out) << in;
    }
}

TEST_F(PanelsFixture, FlyingItemsFirstSpriteTakesThePremadeItemsAndWarmBurstsCreateNothing) {
    auto& flying = ShownPanel<UIPFlyingItems>();
    const int made = flying.CreatedItems();
    EXPECT_EQ(made, UIPFlyingItems::kStartItems);
    const auto coin = MakeSprite("coin");
    Engine::Signal<> reached;
    int arrivals = 0;
    auto sub = reached.Subscribe([&] { ++arrivals; });
    // A 0.5 s burst is over after about 0.55 s, so the 0.7 s wait frees its items before the next
    // one starts. That is why three bursts of 20 fit into 32 items and still bring 3 x 20 = 60
    // arrivals.
    for (int burst = 0; burst < 3; ++burst) {
        flying.AnimateItemsFly({0.2f, 0.2f}, {0.8f, 0.9f}, coin, 20, 0.5f, 0.1f, &reached);
        Seconds(0.7);
    }
    EXPECT_EQ(flying.CreatedItems(), made) << "bursts of 20 fit the 32 premade items";
    EXPECT_EQ(arrivals, 60);
    EXPECT_TRUE(flying.PoolOf(coin)->ActiveRanges.empty());

    // A second sprite gets a pool of its own; once grown, repeating its bursts makes nothing.
    const auto gem = MakeSprite("gem");
    flying.AnimateItemsFly({0.5f, 0.5f}, {0.1f, 0.1f}, gem, 5, 0.5f, 0.1f);
    // The new pool is sized by the next power of two, not by the burst: 5 items ask for 8.
    EXPECT_EQ(flying.CreatedItems(), made + 8);
    Seconds(0.7);
    const int warm = flying.CreatedItems();
    for (int burst = 0; burst < 4; ++burst) {
        flying.AnimateItemsFly({0.5f, 0.5f}, {0.1f, 0.1f}, gem, 5, 0.5f, 0.1f);
        Seconds(0.7);
    }
    EXPECT_EQ(flying.CreatedItems(), warm);
    EXPECT_EQ(flying.ItemsInFlight(), 0);
}

TEST_F(PanelsFixture, SimultaneousBurstsGetSeparateRunsAndAFreedRunIsReused) {
    auto& flying = ShownPanel<UIPFlyingItems>();
    const auto coin = MakeSprite("coin");
    flying.AnimateItemsFly({0.2f, 0.2f}, {0.8f, 0.9f}, coin, 10, 1.0f, 0.1f);
    Seconds(0.3);
    flying.AnimateItemsFly({0.2f, 0.2f}, {0.8f, 0.9f}, coin, 10, 0.2f, 0.1f);
    // Held by reference, so the checks after the later bursts read the live list and not a
    // snapshot of it.
    const auto& ranges = flying.PoolOf(coin)->ActiveRanges;
    ASSERT_EQ(ranges.size(), 2u);
    // A range is a first index and an end that is not included: the long burst holds items 0 to 9
    // and the short one 10 to 19.
    EXPECT_EQ(ranges[0], (Int2{0, 10}));
    EXPECT_EQ(ranges[1], (Int2{10, 20}));
    EXPECT_EQ(flying.ItemsInFlight(), 20);
    // The short second burst ends first; its indices are free for the next one.
    Seconds(0.3);
    // 0.3 s after its start the short burst is past its end at about 0.22 s, while the first, 0.6
    // s old, runs until about 1.1 s.
    ASSERT_EQ(ranges.size(), 1u);
    flying.AnimateItemsFly({0.2f, 0.2f}, {0.8f, 0.9f}, coin, 10, 0.2f, 0.1f);
    EXPECT_EQ(ranges[1], (Int2{10, 20}));
    // Too big for what is left: the pool grows by the burst's power of two.
    flying.AnimateItemsFly({0.2f, 0.2f}, {0.8f, 0.9f}, coin, 20, 0.2f, 0.1f);
    // Items 0 to 19 are taken, which leaves 12 of the 32. A burst of 20 does not fit in them, so
    // 32 more are made, the next power of two from 20, and the new range 20 to 40 spans old and
    // new items.
    EXPECT_EQ(flying.PoolOf(coin)->ItemList.size(), 32u + 32u);
    EXPECT_EQ(ranges.back(), (Int2{20, 40}));
}

TEST_F(PanelsFixture, ABurstLandsAtItsTargetAndCompletesAfterAboutATenthMoreThanItsDuration) {
    auto& flying = ShownPanel<UIPFlyingItems>();
    const auto coin = MakeSprite("coin");
    const float duration = 1.0f;
    // No arrival signal: it runs and completes silently.
    flying.AnimateItemsFly({0.1f, 0.1f}, {0.9f, 0.9f}, coin, 8, duration, 0.2f);
    // Half way through, the staggered starts are over and no item has landed yet, so all eight
    // count as flying.
    Seconds(0.5);
    EXPECT_EQ(flying.ItemsInFlight(), 8);
    Seconds(0.55);  // 1.05 s: delayed items may still fly, the burst still runs
    EXPECT_EQ(flying.PoolOf(coin)->ActiveRanges.size(), 1u);
    // The waits add up to 30 + 33 + 6 = 69 frames, or 1.15 s. The previous check was at 63 frames,
    // so the end of the burst at 1.1 s, frame 66, lies between the two.
    Seconds(0.1);  // past 1.1 s
    EXPECT_TRUE(flying.PoolOf(coin)->ActiveRanges.empty());
    EXPECT_EQ(flying.ItemsInFlight(), 0);
}

TEST_F(PanelsFixture, HidingThePanelStopsItsBurstsWhereTheyAre) {
    auto& flying = ShownPanel<UIPFlyingItems>();
    const auto coin = MakeSprite("coin");
    flying.AnimateItemsFly({0.1f, 0.1f}, {0.9f, 0.9f}, coin, 8, 1.0f, 0.2f);
    Seconds(0.3);
    Engine::RunParallel(flying.Hide(false), &flying);
    runtime.RunFrames(2);
    // Together with the 0.3 s before hiding, this is well past the 1.1 s the burst would have
    // needed. A burst that ran on unseen would have removed its range, so the one still listed
    // shows that it stopped.
    Seconds(2.0);
    EXPECT_EQ(flying.PoolOf(coin)->ActiveRanges.size(), 1u);
}

// The gameplay window and the flying items panel over the camera fixture's map.
struct HudCoinsTest : CameraFixture {
    // Called by each test instead of from SetUp, so flying and hud are null until then. The flying
    // items panel is fetched but not shown, because the reward test needs it closed.
    void StartHud() {
        Veltra::UI::RegisterPanelTemplates();
        Veltra::UI::RegisterWindowTemplates();
        Start();
        FinishStartFlight();
        flying = Popup<UIPFlyingItems>();
        hud = Popup<Veltra::UI::UIWGameplay>();
    }
    UIPFlyingItems* flying = nullptr;
    Veltra::UI::UIWGameplay* hud = nullptr;
};

TEST_F(HudCoinsTest, ARewardSendsCoinsToTheMoneyLabelThroughAPanelNobodyShowedYet) {
    StartHud();
    // The scatter is random: the same draw whatever ran before.
    Engine::Random::Seed(5);
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(hud, nullptr);
    // The precondition of the test: the panel is still closed here, so finding it open after
    // Receive shows that the burst opened it.
    EXPECT_FALSE(flying->IsOpen().Value());
    int landed = 0;
    auto sub = Veltra::UI::CoinBursts::CoinArrived().Subscribe([&] { ++landed; });
    const auto& money = *hud->GetParts().MoneyLabel->GetGameObject().GetComponent<RectTransform>();
    // From the middle of the screen.
    GameObject& source = GameObject::Create("Reward", &ui->GetGameObject().GetTransform());
    source.AddComponent<RectTransform>().Stretch();
    Veltra::UI::CoinBursts::Receive(*source.GetComponent<RectTransform>());
    EXPECT_TRUE(flying->IsOpen().Value());
    runtime.RunFrames(2);
    EXPECT_EQ(flying->ItemsInFlight(), Veltra::UI::CoinBursts::kRewardCoins);
    // Waits a fifth longer than the flight time, because a burst runs on for about a tenth past
    // its duration and the last coins land in that stretch.
    runtime.RunFrames(static_cast<int>(Veltra::UI::CoinBursts::kFlightSeconds * 1.2f * 60.0f));
    EXPECT_EQ(landed, Veltra::UI::CoinBursts::kRewardCoins);
    // The last place each coin was drawn at, a frame before it lands, touches the money label:
    // how far short of the centre that frame leaves it depends on its scatter.
    const UIRect target = money.ScreenRect();
    int drawn = 0;
    for (const auto& item : flying->PoolOf(Engine::IconSprite(Engine::UIIcon::Coin))->ItemList) {
        if (item.Progress > 1000.0f) {
            ++drawn;
            const UIRect coin = item.Trans->ScreenRect();
            EXPECT_TRUE(coin.Overlaps(target))
                << "coin at " << coin.Center().x << "," << coin.Center().y << " off the label";
        }
    }
    // Guards the loop above: had no item passed the Progress test, no overlap would have been
    // checked and the loop would have ended without a complaint.
    EXPECT_EQ(drawn, Veltra::UI::CoinBursts::kRewardCoins);
}

TEST_F(HudCoinsTest, SpentCoinsLeaveFromThePillsCoinAndKeepClearOfTheAmount) {
    StartHud();
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(hud, nullptr);
    const UIRect amount =
        hud->GetParts().MoneyLabel->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    // A region down on the map, as a purchase sends them.
    GameObject& target = GameObject::Create("Region");
    target.GetTransform().SetPosition({kStartTarget.x - 1.0f, kStartTarget.y - 2.0f, 0.0f});
    Veltra::UI::CoinBursts::Spend(target.GetTransform());
    runtime.RunFrames(2);
    // Without coins in the air the loop below would end at once and report nothing over the
    // amount, so the launch has to be certain first.
    ASSERT_EQ(flying->ItemsInFlight(), Veltra::UI::CoinBursts::kRegionCoins);
    // All the way to the target, no coin's centre is over the amount.
    const auto& items = flying->PoolOf(Engine::IconSprite(Engine::UIIcon::Coin))->ItemList;
    int over = 0;
    std::string first;
    // Stops when the last coin lands. The limit of 120 frames, two seconds, keeps a coin that
    // never arrives from hanging the test, and the last check then reports it.
    for (int frames = 0; flying->ItemsInFlight() > 0 && frames < 120; ++frames) {
        for (const auto& item : items) {
            const glm::vec2 c = item.Trans->ScreenRect().Center();
            // Idle pool items keep a rectangle too, so only active ones are looked at. The
            // comparisons are strict: a centre exactly on the amount's border is not over it.
            if (item.Trans->GetGameObject().ActiveSelf() && c.x > amount.Min.x &&
                c.x < amount.Max.x && c.y > amount.Min.y && c.y < amount.Max.y) {
                // The old value of over is 0 on the first hit alone, so the text keeps the
                // earliest frame while the count goes on.
                first = over++ == 0 ? "frame " + std::to_string(frames) : first;
            }
        }
        runtime.RunFrames(1);
    }
    EXPECT_EQ(over, 0) << "first over the amount at " << first;
    EXPECT_EQ(flying->ItemsInFlight(), 0) << "the coins never landed";
}

TEST(PointerPlacement, PushesTheOffsetOntoTheBorderAndTurnsFromUp) {
    // Half the box is 0.4 by 0.3 in viewport units and half the area is 400 by 600 canvas units;
    // each case maps the first onto the second.
    const ViewportBox box{{0.5f, 0.5f, 0.0f}, {0.8f, 0.6f, 0.0f}};
    const glm::vec2 area{800.0f, 1200.0f};
    struct Case {
        glm::vec3 At;
        glm::vec2 Placed;
        float Angle;
    };
    // An offset beyond the box is shortened along its own line until it meets a border. For (1.5,
    // 1.5) the offset is (1, 1), the height allows a factor of 0.3 and the width 0.4, so the
    // smaller wins and x becomes 0.3 / 0.4 x 400 = 300. The point (0.7, 0.5) lies inside and keeps
    // its place: 0.2 / 0.4 x 400 = 200.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.0f}, {0.0f, 0.0f}, 0.0f},       // centre: no offset
        {{5.0f, 0.5f, 0.0f}, {400.0f, 0.0f}, -90.0f},   // far right: right edge, mid-height
        {{-3.0f, 0.5f, 0.0f}, {-400.0f, 0.0f}, 90.0f},  // far left
        {{0.5f, 9.0f, 0.0f}, {0.0f, 600.0f}, 0.0f},     // far above: top edge
        {{0.5f, -2.0f, 0.0f}, {0.0f, -600.0f}, 180.0f},
        // Up and right at 45 degrees in viewport units: the top (nearer) border wins.
        {{1.5f, 1.5f, 0.0f}, {0.3f / 0.4f * 400.0f, 600.0f}, -45.0f},
        // Inside: the arrow sits on the object.
        {{0.7f, 0.5f, 0.0f}, {200.0f, 0.0f}, -90.0f},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = UIElementOffScreenObjectPointer::EdgePlacement(c.At, box, area);
        EXPECT_NEAR(p.x, c.Placed.x, 1e-3) << c.At.x << "," << c.At.y;
        EXPECT_NEAR(p.y, c.Placed.y, 1e-3) << c.At.x << "," << c.At.y;
        const glm::vec2 d{c.At.x - 0.5f, c.At.y - 0.5f};
        // The remainder folds the difference into -180 to 180 degrees, so a straight-down arrow
        // passes whether its angle comes out as 180 or as -180.
        EXPECT_NEAR(
            std::remainder(UIElementOffScreenObjectPointer::SignedAngleFromUp(d) - c.Angle, 360.0f),
            0.0f, 1e-3)
            << c.At.x << "," << c.At.y;
    }
}

TEST(UIPunch, SwingsUpEarlyDipsALittleAndEndsAtRest) {
    using Veltra::UI::UIPunch;
    // The scale is exactly 1 at both ends and stays there past the end, so a frame that overshoots
    // the animation leaves no trace on the badge.
    EXPECT_FLOAT_EQ(UIPunch::ScaleAt(0.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(UIPunch::ScaleAt(1.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(UIPunch::ScaleAt(2.0f, 0.5f), 1.0f);
    float peak = 0.0f;
    float peakAt = 0.0f;
    float low = 2.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        const float s = UIPunch::ScaleAt(t, 0.5f);
        // The strict comparison keeps the earliest of equal peaks, which is the moment the timing
        // check below asks about.
        if (s > peak) {
            peak = s;
            peakAt = t;
        }
        low = std::min(low, s);
    }
    EXPECT_GT(peak, 1.25f);
    EXPECT_LT(peakAt, 0.35f) << "the pop comes at once, the settling after";
    EXPECT_GT(low, 0.9f) << "a small dip, not a squash";
}

TEST_F(CameraFixture, TheLevelBadgePopsWhenTheLevelRisesAndOnlyThen) {
    Veltra::UI::RegisterPanelTemplates();
    Veltra::UI::RegisterWindowTemplates();
    Start();
    FinishStartFlight();
    auto* hud = Popup<Veltra::UI::UIWGameplay>();
    ASSERT_NE(hud, nullptr);
    // The window may already be open after the start-up, so it is shown here only when it is
    // closed.
    if (!hud->IsOpen().Value()) {
        Engine::RunParallel(hud->Show(false), hud);
        runtime.RunFrames(2);
    }
    Veltra::UI::UIPunch* pop = hud->GetParts().LevelBadge.Get();
    ASSERT_NE(pop, nullptr);
    const Transform& badge = pop->GetTransform();
    EXPECT_FALSE(pop->Playing()) << "the level the HUD opens with";
    // The largest scale over a second, and whether it ends at rest.
    auto watch = [&] {
        float largest = 0.0f;
        // One second has to cover the whole pop. The checks after the loop make sure the badge is
        // at rest, so the next case starts from a scale of 1.
        for (int frame = 0; frame < 60; ++frame) {
            runtime.RunFrames(1);
            largest = std::max(largest, badge.LocalScale().x);
        }
        EXPECT_FALSE(pop->Playing());
        EXPECT_FLOAT_EQ(badge.LocalScale().x, 1.0f);
        return largest;
    };
    struct Case {
        int Level;
        bool Pops;
    };
    const int start = data->CSD.Level.Value();
    // The order matters, since each level is judged against the one before it: the start level
    // again is no rise, one more is, going back is a fall, three more is a rise, and 1 after 0 is
    // a rise once more.
    const Case cases[] = {{start, false},     {start + 1, true}, {start, false}, {start + 3, true},
                          {start + 3, false}, {0, false},        {1, true}};
    for (const Case& c : cases) {
        data->CSD.Level.SetValue(c.Level);
        // Read before any frame has run: the pop must start inside the change of the level itself.
        EXPECT_EQ(pop->Playing(), c.Pops) << c.Level;
        const float largest = watch();
        if (c.Pops) {
            EXPECT_GT(largest, 1.2f) << c.Level;
        } else {
            EXPECT_FLOAT_EQ(largest, 1.0f) << c.Level;
        }
    }
}

struct PointersFixture : PanelsFixture {
    void SetUp() override {
        // The base has to come first, because it registers the templates and starts the scene that
        // the pointers panel is taken from.
        PanelsFixture::SetUp();
        pointers = &ShownPanel<UIPOffScreenObjectPointers>();
    }
    GameObject& Target(const char* name, glm::vec3 at) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        return go;
    }
    // Takes the point 20 units in front of the camera and lays it on the plane z = 0. The screen
    // spans 0 to 1, so an x of 3.0 is two screen widths past the right edge and 0.5 is the middle.
    glm::vec3 WorldAtViewport(glm::vec2 v) const {
        glm::vec3 w = camera->ViewportToWorldPoint({v.x, v.y, 20.0f});
        w.z = 0.0f;
        return w;
    }
    UIPOffScreenObjectPointers* pointers = nullptr;
};

TEST_F(PointersFixture, AnObjectOffTheRightEdgeGetsAnArrowOnTheRightEdgeThatFadesInAndOut) {
    GameObject& target = Target("Far", WorldAtViewport({3.0f, 0.5f}));
    pointers->ActivatePointerTo(target.GetTransform());
    UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(target.GetTransform());
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->Alpha(), 0.0f);
    Seconds(0.1);  // half of the 0.2 s fade
    EXPECT_TRUE(arrow->IsVisible());
    // Six of the fade's twelve frames have run. The tolerance of 0.1 leaves room for the frame in
    // which the target is first found off screen.
    EXPECT_NEAR(arrow->Alpha(), 0.5f, 0.1f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(arrow->Alpha(), 1.0f);
    const ViewportBox& box = pointers->AreaViewportBounds();
    const auto& areaRT =
        *arrow->PointerRT()->GetTransform().Parent()->GetGameObject().GetComponent<RectTransform>();
    // ScreenRect is in pixels while AnchoredPosition is in canvas units, so the size is divided by
    // the scale factor before the two are compared.
    const glm::vec2 areaSize = areaRT.ScreenRect().Size() / areaRT.ScaleFactor();
    const glm::vec3 seen = camera->WorldToViewportPoint(target.GetTransform().Position());
    const glm::vec2 placed = arrow->PointerRT()->AnchoredPosition;
    EXPECT_NEAR(placed.x, areaSize.x * 0.5f, 1e-2);
    // Along the line from the area's centre to the object.
    const float k = (box.Size.x * 0.5f) / (seen.x - box.Center.x);
    EXPECT_NEAR(placed.y, (seen.y - box.Center.y) * k / (box.Size.y * 0.5f) * areaSize.y * 0.5f,
                1e-2);
    EXPECT_NEAR(arrow->Rotation(), -90.0f, 2.0f);
    // The arrow's rectangle ends on the area's right border.
    const UIRect area = arrow->PointerRT()
                            ->GetTransform()
                            .Parent()
                            ->GetGameObject()
                            .GetComponent<RectTransform>()
                            ->ScreenRect();
    EXPECT_NEAR(arrow->PointerRT()->ScreenRect().Center().x, area.Max.x, 1.0f);

    // Back inside the area: fades out, then stops being placed.
    target.GetTransform().SetPosition(WorldAtViewport({0.5f, 0.5f}));
    Seconds(0.1);
    EXPECT_NEAR(arrow->Alpha(), 0.5f, 0.1f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(arrow->Alpha(), 0.0f);
    EXPECT_FALSE(arrow->IsVisible());
}

// On a tall screen a viewport unit across is much shorter than one up: the arrow turns by the
// direction the player sees, from the area's centre to the object.
TEST_F(PointersFixture, TheArrowTurnsByTheDirectionOnTheScreen) {
    const glm::vec2 screen = {static_cast<float>(Screen::Width()),
                              static_cast<float>(Screen::Height())};
    // On a square screen the viewport direction and the seen direction are the same, so the test
    // could not tell them apart there.
    ASSERT_GT(screen.y, screen.x * 1.5f);
    const ViewportBox& box = pointers->AreaViewportBounds();
    for (const float degrees : {151.0f, 30.0f, -60.0f, -135.0f, 100.0f}) {
        SCOPED_TRACE(degrees);
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        // Up is 0, counter-clockwise positive; 3000 px away is off any area.
        const glm::vec2 onScreen = glm::vec2(-std::sin(r), std::cos(r)) * 3000.0f;
        // Dividing pixels by the screen size gives viewport units, which bends the angle. On 540 x
        // 960, 30 degrees is (-1500, 2598) pixels but about (-2.78, 2.71) in the viewport, which
        // would read as nearly 46 degrees.
        const glm::vec2 viewport = glm::vec2(box.Center.x, box.Center.y) + onScreen / screen;
        GameObject& target = Target("Far", WorldAtViewport(viewport));
        pointers->ActivatePointerTo(target.GetTransform());
        Seconds(0.3);
        const UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(target.GetTransform());
        ASSERT_NE(arrow, nullptr);
        ASSERT_TRUE(arrow->IsVisible());
        EXPECT_NEAR(arrow->Rotation(), degrees, 0.5f);
        pointers->DeactivatePointerTo(target.GetTransform());

        // Longer than the 0.2 s fade, so the released arrow is gone before the next direction is
        // tried.
        Seconds(0.3);
    }
}

// The area is measured again when the screen's size changes, and a first measurement of an
// area without size is tried again.
TEST_F(PointersFixture, TheAreaIsMeasuredAgainWhenTheScreenChangesSize) {
    // A copy, not a reference: the panel's bounds change with the screen below, and these are the
    // values to come back to.
    const ViewportBox before = pointers->AreaViewportBounds();
    ASSERT_GT(before.Size.x, 0.0f);
    Screen::Set(960, 540);
    Seconds(0.1);
    EXPECT_GT(pointers->AreaViewportBounds().Size.x, 0.0f);
    // An arrow made now lies on the new area's border.
    GameObject& target = Target("Right", WorldAtViewport({3.0f, 0.5f}));
    pointers->ActivatePointerTo(target.GetTransform());
    Seconds(0.3);
    const auto* arrow = pointers->PointerOf(target.GetTransform());
    ASSERT_NE(arrow, nullptr);
    const UIRect area = arrow->PointerRT()
                            ->GetTransform()
                            .Parent()
                            ->GetGameObject()
                            .GetComponent<RectTransform>()
                            ->ScreenRect();
    EXPECT_NEAR(arrow->PointerRT()->ScreenRect().Center().x, area.Max.x, 1.0f);

    // A screen without size gives the area nothing to measure. Going back to 540 x 960 afterwards
    // must bring the first bounds back, not leave an empty or stale box.
    Screen::Set(0, 0);
    Seconds(0.1);
    Screen::Set(540, 960);
    Seconds(0.1);
    EXPECT_NEAR(pointers->AreaViewportBounds().Size.x, before.Size.x, 1e-5f);
    EXPECT_NEAR(pointers->AreaViewportBounds().Size.y, before.Size.y, 1e-5f);
}

TEST_F(PointersFixture, TheLabelHangsUnderTheBadgeAndRisesAboveItWhenTheArrowPointsDown) {
    // viewport point of the object -> label above the badge
    const std::pair<glm::vec2, bool> cases[] = {{{0.5f, 3.0f}, false},
                                                {{0.5f, -2.0f}, true},
                                                {{3.0f, 0.5f}, false},
                                                {{-2.0f, -2.0f}, true},
                                                {{3.0f, 2.0f}, false}};
    for (const auto& [at, above] : cases) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        GameObject& target = Target("Far", WorldAtViewport(at));
        pointers->ActivatePointerTo(target.GetTransform());
        UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(target.GetTransform());
        ASSERT_NE(arrow, nullptr);
        // The 0.2 s fade is over by then, so the arrow has been placed and its rectangles can be
        // read.
        Seconds(0.3);
        const UIRect badge = arrow->PointerRT()->ScreenRect();
        const UIRect label = arrow->_labelText->GetGameObject()
                                 .GetTransform()
                                 .Parent()
                                 ->GetGameObject()
                                 .GetComponent<RectTransform>()
                                 ->ScreenRect();
        // It overlaps the round badge's rim a little on either side.
        if (above) {
            // Two conditions allow the small overlap: the label's lower edge may reach into the
            // badge but not down to its centre, and its upper edge has to stand out over the top.
            // The other branch mirrors this.
            EXPECT_GT(label.Min.y, badge.Center().y);
            EXPECT_GT(label.Max.y, badge.Max.y);
        } else {
            EXPECT_LT(label.Max.y, badge.Center().y);
            EXPECT_LT(label.Min.y, badge.Min.y);
        }
        pointers->DeactivatePointerTo(target.GetTransform());
        Seconds(0.3);
    }
}

TEST_F(PointersFixture, AHalfFadedInArrowFadesOutInHalfTheFadeTime) {
    GameObject& target = Target("Far", WorldAtViewport({-2.0f, 0.5f}));
    pointers->ActivatePointerTo(target.GetTransform());
    UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(target.GetTransform());
    runtime.RunFrames(1);  // the first look finds it off screen
    runtime.RunFrames(6);  // 0.1 s of 0.2
    const float half = arrow->Alpha();
    EXPECT_NEAR(half, 0.5f, 0.1f);
    target.GetTransform().SetPosition(WorldAtViewport({0.5f, 0.5f}));
    // One frame for the arrow to notice that its target is back inside; the frames counted next
    // belong to the fade alone.
    runtime.RunFrames(1);
    const int frames = [&] {
        int n = 0;
        // The cap of 60 frames ends the count if the alpha never reaches zero, and the comparison
        // below then fails instead of the loop hanging.
        while (arrow->Alpha() > 0.0f && n < 60) {
            runtime.RunFrames(1);
            ++n;
        }
        return n;
    }();
    // The fade out starts from the alpha reached so far: 0.5 x 0.2 s x 60 is 6 frames, where a
    // fade from full alpha would take 12.
    EXPECT_NEAR(frames, static_cast<int>(half * 0.2f * 60.0f), 1);
}

TEST_F(PointersFixture, ActivatingTwiceKeepsOneArrowAndOnlyRefreshesItsLook) {
    GameObject& target = Target("Far", WorldAtViewport({3.0f, 3.0f}));
    PointerData first;
    first.TargetLabel = "Farm";
    first.TargetColor = Color::Hex(0x3EA8FF);
    pointers->ActivatePointerTo(target.GetTransform(), &first);
    UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(target.GetTransform());
    EXPECT_EQ(arrow->_labelText->Text, "Farm");
    // Only the label is set, so this call may change the text but not the colour given first; the
    // tint is checked at the end, after both later calls.
    PointerData second;
    second.TargetLabel = "City";
    pointers->ActivatePointerTo(target.GetTransform(), &second);
    EXPECT_EQ(pointers->PointerOf(target.GetTransform()), arrow);
    EXPECT_EQ(arrow->_labelText->Text, "City");
    // Nothing given: icon, colour and label stay.
    const auto icon = arrow->_iconImage->SpriteImage;
    const PointerData nothing;
    pointers->ActivatePointerTo(target.GetTransform(), &nothing);
    EXPECT_EQ(arrow->_labelText->Text, "City");
    EXPECT_EQ(arrow->_coloredPI->Tint, Color::Hex(0x3EA8FF));
    EXPECT_EQ(arrow->_iconImage->SpriteImage, icon);
}

TEST_F(PointersFixture, AFullPoolGrowsByTenAndAReleasedArrowIsReusedAfterItsFade) {
    const size_t start = pointers->PoolSize();
    std::vector<GameObject*> targets;
    // Runs to start inclusive, which makes one target more than the pool has arrows; the last
    // activation is the one that forces the growth.
    for (size_t i = 0; i <= start; ++i) {
        targets.push_back(&Target("T", WorldAtViewport({2.0f, 0.1f * static_cast<float>(i)})));
        pointers->ActivatePointerTo(targets.back()->GetTransform());
    }
    EXPECT_EQ(pointers->PoolSize(), start + UIPOffScreenObjectPointers::kGrowBy);
    Seconds(0.5);
    // Fetched before the release, because the panel stops knowing the arrow by its target at once,
    // while the arrow itself still fades.
    UIElementOffScreenObjectPointer* arrow = pointers->PointerOf(targets[0]->GetTransform());
    pointers->DeactivatePointerTo(targets[0]->GetTransform());
    EXPECT_EQ(pointers->PointerOf(targets[0]->GetTransform()), nullptr);
    EXPECT_TRUE(arrow->GetGameObject().ActiveSelf()) << "fades out first";
    Seconds(0.3);
    EXPECT_FALSE(arrow->GetGameObject().ActiveSelf());
    GameObject& next = Target("Next", WorldAtViewport({-2.0f, 0.5f}));
    pointers->ActivatePointerTo(next.GetTransform());
    // The released arrow is taken again rather than a spare one, and the pool keeps its size.
    EXPECT_EQ(pointers->PointerOf(next.GetTransform()), arrow);
    EXPECT_EQ(pointers->PoolSize(), start + UIPOffScreenObjectPointers::kGrowBy);
}

TEST_F(PanelsFixture, LevelPanelShowsTheStoredLevelAsTheHudDoesAndFollowsItsChanges) {
    data->CSD.Level.SetValue(0);
    auto& level = ShownPanel<UIPLevelProgress>();
    // The stored level is the player's (a new game stores 1): the same number as the HUD's star.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "0", "1"},
        {1, "1", "2"},
        {7, "7", "8"},
        {std::numeric_limits<int>::max(), "2147483647", "2147483648"},  // no overflow
    };
    // For the largest int the next level is 2147483648, one more than an int can hold, so the text
    // has to come from a wider sum.
    for (const auto& [stored, current, next] : cases) {
        data->CSD.Level.SetValue(stored);
        EXPECT_EQ(level._currentLevelText->Text, current);
        EXPECT_EQ(level._nextLevelText->Text, next);
    }
}

TEST_F(PanelsFixture, LevelPanelClampsItsProgressAndKeepsANearlyEmptyFillRound) {
    auto& level = ShownPanel<UIPLevelProgress>();
    // The bar is ten times as long as it is high: below a tenth the rounded fill would be
    // thinner than high, so it stays a round dot at the bar's start, but only once the text
    // says more than 0%: no dot beside "0%".
    const std::tuple<float, float, const char*> cases[] = {
        {1.5f, 1.0f, "100%"},  {-1.0f, 0.0f, "0%"}, {0.0f, 0.0f, "0%"},      {0.004f, 0.0f, "0%"},
        {0.0099f, 0.0f, "0%"}, {0.01f, 0.1f, "1%"}, {0.999f, 0.999f, "99%"}, {0.5f, 0.5f, "50%"},
        {0.05f, 0.1f, "5%"},   {0.1f, 0.1f, "10%"}, {0.25f, 0.25f, "25%"}};
    // Progress is first held between 0 and 1, so 1.5 reads 100% and -1 reads 0%. The percentage is
    // rounded down: 0.999 says 99% and 0.0099 says 0%. The fill follows the progress except for
    // the small values, where 0.05 says 5% but fills 0.1.
    for (auto [progress, fill, text] : cases) {
        SCOPED_TRACE(progress);
        level.SetProgress(progress);
        EXPECT_NEAR(level._fillImage->FillAmount, fill, 1e-4f);
        EXPECT_EQ(level._progressText->Text, text);
    }
}

TEST_F(PanelsFixture, LivesShowAsManySlotsAsTheCounterHadAndFollowItsChanges) {
    auto* lives = Popup<UIPLivesIndicator>();
    if (lives == nullptr) {
        // Not made at start-up: made on first use.
        RunParallel(ui->ResolveUIEntityAsync<UIPLivesIndicator>(), ui);
        runtime.RunFrames(3);
        lives = Popup<UIPLivesIndicator>();
    }
    ASSERT_NE(lives, nullptr);
    auto counter = std::make_shared<ObservableValue<int>>(3);
    lives->SetLives(counter);
    RunParallel(lives->Show(false), lives);
    runtime.RunFrames(2);
    // A reference to the panel's own slots, used again after the second showing.
    const auto& hearts = lives->_heartsGOs;
    for (size_t i = 0; i < hearts.size(); ++i) {
        EXPECT_EQ(hearts[i]->ActiveSelf(), i < 3) << i;
    }
    // Losing lives empties hearts but takes no slot away: of the three slots, the first stays full
    // and the other two show the empty sprite.
    counter->SetValue(1);
    EXPECT_EQ(lives->HeartsImages()[0]->SpriteImage, lives->_fullHeartSprite);
    EXPECT_EQ(lives->HeartsImages()[1]->SpriteImage, lives->_emptyHeartSprite);
    EXPECT_EQ(lives->HeartsImages()[2]->SpriteImage, lives->_emptyHeartSprite);
    // Without a counter, a new one of 0 hides every slot.
    RunParallel(lives->Hide(false), lives);
    runtime.RunFrames(2);
    lives->SetLives(nullptr);
    RunParallel(lives->Show(false), lives);
    runtime.RunFrames(2);
    for (GameObject* heart : hearts) {
        EXPECT_FALSE(heart->ActiveSelf());
    }
}

TEST_F(PanelsFixture, JoystickStartsHiddenSitsUnderTheTouchAndScalesTheHandleByHalfTheZone) {
    GameObject& parent = GameObject::Create("JoystickArea", &ui->GetGameObject().GetTransform());
    parent.AddComponent<RectTransform>().Stretch();
    GameObject& whole = GameObject::Create("Whole", &parent.GetTransform());
    auto& wholeRT = whole.AddComponent<RectTransform>();
    // Both anchors sit in the parent's lower left corner, so the anchored position counts from
    // that corner and the middle of the screen comes out as half the parent's size.
    wholeRT.AnchorMin = wholeRT.AnchorMax = {0.0f, 0.0f};
    GameObject& zone = GameObject::Create("Zone", &whole.GetTransform());
    auto& zoneRT = zone.AddComponent<RectTransform>();
    zoneRT.SizeDelta = {300.0f, 300.0f};
    GameObject& handle = GameObject::Create("Handle", &zone.GetTransform());
    auto& handleRT = handle.AddComponent<RectTransform>();
    GameObject& holder = GameObject::Create("Joystick");
    // The holder stays inactive while the joystick's parts are assigned, so its start-up, which
    // hides the whole object, runs on activation with every field in place.
    holder.SetActive(false);
    auto& joystick = holder.AddComponent<Veltra::UI::UIElementJoystick>();
    joystick._joystickObject = &whole;
    joystick._wholeJoystickRT = &wholeRT;
    joystick._joystickHandleRT = &handleRT;
    joystick._handleZone = &zoneRT;
    holder.SetActive(true);
    EXPECT_FALSE(whole.ActiveSelf());

    joystick.ShowJoystick({270.0f, 480.0f});  // the centre of the 540 x 960 screen
    EXPECT_TRUE(whole.ActiveSelf());
    // Brings the parent's pixel size into canvas units, the units the joystick's position is kept
    // in.
    const float scale = parent.GetComponent<RectTransform>()->ScaleFactor();
    const glm::vec2 size = parent.GetComponent<RectTransform>()->ScreenRect().Size() / scale;
    EXPECT_NEAR(wholeRT.AnchoredPosition.x, size.x * 0.5f, 1e-3);
    EXPECT_NEAR(wholeRT.AnchoredPosition.y, size.y * 0.5f, 1e-3);
    joystick.SetHandle({1.0f, 0.0f});
    EXPECT_EQ(handleRT.AnchoredPosition, glm::vec2(150.0f, 0.0f));
    joystick.SetHandle({-0.5f, 1.0f});
    // Each axis is multiplied by half the 300 unit zone on its own: -0.5 x 150 = -75 and 1 x 150 =
    // 150. The input is longer than 1 here and is not shortened to the zone's circle.
    EXPECT_EQ(handleRT.AnchoredPosition, glm::vec2(-75.0f, 150.0f));
    joystick.HideJoystick();
    EXPECT_FALSE(whole.ActiveSelf());
}

TEST_F(PanelsFixture, ABillboardFacesTheCameraAsTheCameraPansAndTurns) {
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    GameObject& sign = GameObject::Create("Sign");
    auto& look = sign.AddComponent<Veltra::Utilities::ConstantLookAtCamera>();
    runtime.RunFrames(2);
    EXPECT_TRUE(look.Turning());
    // Both forward vectors have length 1, so a dot product of 1 means that they point the same
    // way; a roll about that axis would not show.
    const glm::vec3 forward = sign.GetTransform().Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 cameraForward = camera->GetTransform().Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(forward, cameraForward), 1.0f, 1e-4);
    // The camera pans and turns: the sign follows within the frame.
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0)));
    camera->GetTransform().SetPosition({5.0f, 1.0f, -20.0f});
    runtime.RunFrames(1);
    const glm::vec3 f2 = sign.GetTransform().Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 c2 = camera->GetTransform().Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(f2, c2), 1.0f, 1e-4);
    camera->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
}

TEST_F(CameraFixture, ABillboardDisabledBeforeTheCameraManagerResolvedNeverTurns) {
    GameObject& sign = GameObject::Create("Sign");
    auto& look = sign.AddComponent<Veltra::Utilities::ConstantLookAtCamera>();
    runtime.RunFrames(2);
    // Switched off while the billboard still has no camera manager to resolve, which is the state
    // the test is about.
    sign.SetActive(false);
    // Tilts the camera away from the sign's own rotation; with both at identity, a sign that
    // turned would look the same as one that did not.
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0)));
    Start();  // the camera manager registers now
    runtime.RunFrames(5);
    // Makes sure the manager really can be resolved by now, so that the sign's stillness comes
    // from being disabled and not from a missing manager.
    ASSERT_NE(Brimlet::Core::ManagersCore::Managers::Resolve<MCamera>(), nullptr);
    EXPECT_FALSE(look.Turning());
    EXPECT_EQ(sign.GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    // Enabled again, it resolves at once and turns.
    sign.SetActive(true);
    runtime.RunFrames(2);
    EXPECT_TRUE(look.Turning());
    camera->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace CameraTest
