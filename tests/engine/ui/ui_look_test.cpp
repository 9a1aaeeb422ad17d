// The UI's drawn look: the rounded-rectangle mask and its nine-slice drawing, soft shadows, the
// icons, and the visual states a button reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_drawer.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

TEST(RoundedMaskTest, OpaqueInsideClearOutsideAndOneSmoothEdge) {
    struct Case {
        int radius;
        int softness;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{12, 0}, Case{40, 0}, Case{10, 16}}) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " softness " +
                     std::to_string(c.softness));
        const detail::RoundedMask mask = detail::MakeRoundedMask(c.radius, c.softness);
        const Image& p = mask.Picture;
        const int side = 2 * mask.Corner + 1;
        ASSERT_EQ(p.Width(), side);
        ASSERT_EQ(p.Height(), side);
        EXPECT_EQ(p.At(mask.Corner, mask.Corner).a, 255);
        // The middle column is the straight edge: a sharp one fills its last pixel, a soft one
        // is clear at the border and rises without a dip to opaque.
        const int border = p.At(mask.Corner, 0).a;
        if (c.softness == 0) {
            EXPECT_EQ(border, 255);
        } else {
            EXPECT_LT(border, 10);
        }
        for (int row = 1; row <= mask.Corner; ++row) {
            EXPECT_GE(p.At(mask.Corner, row).a, p.At(mask.Corner, row - 1).a) << row;
        }
        // Rows and columns are the same profile, and the picture is symmetric.
        for (int i = 0; i < side; ++i) {
            EXPECT_EQ(p.At(i, mask.Corner).a, p.At(mask.Corner, i).a);
            EXPECT_EQ(p.At(i, 0).a, p.At(side - 1 - i, side - 1).a);
        }
        if (c.radius >= 12) {
            // The outer corner is cut off, the arc passes half covered.
            EXPECT_EQ(p.At(0, 0).a, 0);
            EXPECT_EQ(p.At(mask.Corner / 8, mask.Corner / 8).a, 0);
        }
    }
}

TEST(RoundedMaskTest, RadiusIsLoweredUntilTwoCornersFitTheShorterSide) {
    struct Case {
        int radius, softness;
        float width, height;
        int expected;
    };
    const Case cases[] = {
        {10, 0, 200.0f, 100.0f, 10},  // fits
        {75, 0, 300.0f, 100.0f, 50},  // half the height
        {75, 0, 100.0f, 300.0f, 50},  // the shorter side decides either way
        {75, 0, 101.0f, 301.0f, 50}, {75, 20, 300.0f, 100.0f, 40},
        {5, 0, 1.0f, 1.0f, 0},       {-3, 0, 100.0f, 100.0f, 0},
    };
    for (const Case& c : cases) {
        const int r = detail::FittingRadius(c.radius, c.softness, c.width, c.height);
        EXPECT_EQ(r, c.expected) << c.radius << " in " << c.width << "x" << c.height;
        const detail::RoundedMask mask = detail::MakeRoundedMask(r, c.softness);
        if (c.width >= 2.0f && c.height >= 2.0f) {
            EXPECT_LE(2 * mask.Corner, static_cast<int>(std::min(c.width, c.height)));
        }
    }
}

// 200 x 200 pixels, one canvas without a scaler (one canvas unit is one pixel).
class UIDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = TestSupport::OpenHeadlessWindow(200, 200);
        ASSERT_NE(window, nullptr);
        drawer = std::make_unique<UIDrawer>(*window);
        canvas = &GameObject::Create("canvas");
        canvas->AddComponent<RectTransform>().Stretch();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::Set(540, 960); }

    UIImage& Image(glm::vec2 min, glm::vec2 size, Color color) {
        GameObject& go = GameObject::Create("image", &canvas->GetTransform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.AnchorMin = rt.AnchorMax = rt.Pivot = {0.0f, 0.0f};
        rt.AnchoredPosition = min;
        rt.SizeDelta = size;
        auto& image = go.AddComponent<UIImage>();
        image.Tint = color;
        return image;
    }
    Engine::Image Draw() {
        runtime.Step();
        window->Clear(Color::Black());
        drawer->DrawFrame();
        return window->ReadPixels();
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<UIDrawer> drawer;
    GameObject* canvas = nullptr;
};

TEST_F(UIDrawingTest, RoundedImageCutsItsCornersAndKeepsItsEdges) {
    UIImage& rounded = Image({20.0f, 20.0f}, {160.0f, 100.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f));
    rounded.CornerRadius = 40.0f;
    const Engine::Image frame = Draw();
    // Lower-left corner region: outside the arc is background, inside is red.
    EXPECT_EQ(frame.AtBottomUp(22, 22).r, 0);
    EXPECT_EQ(frame.AtBottomUp(177, 117).r, 0);
    EXPECT_EQ(frame.AtBottomUp(40, 40).r, 255);
    // Straight edges and the middle are filled up to the rectangle.
    EXPECT_EQ(frame.AtBottomUp(100, 20).r, 255);
    EXPECT_EQ(frame.AtBottomUp(20, 70).r, 255);
    EXPECT_EQ(frame.AtBottomUp(179, 70).r, 255);
    EXPECT_EQ(frame.AtBottomUp(100, 70).r, 255);
    EXPECT_EQ(frame.AtBottomUp(100, 121).r, 0);
    // The arc itself is antialiased: some pixel of the corner is partly covered.
    bool partial = false;
    for (int i = 20; i < 40; ++i) {
        const int r = frame.AtBottomUp(i, i).r;
        partial = partial || (r > 20 && r < 235);
    }
    EXPECT_TRUE(partial);

    rounded.CornerRadius = 0.0f;
    EXPECT_EQ(Draw().AtBottomUp(20, 20).r, 255);
}

TEST_F(UIDrawingTest, DropShadowDarkensBelowTheImageAndFadesOut) {
    UIImage& card = Image({50.0f, 80.0f}, {100.0f, 60.0f}, Color::White());
    card.CornerRadius = 10.0f;
    const Engine::Image plain = Draw();
    card.Shadow = {Color(1.0f, 1.0f, 0.0f, 1.0f), {0.0f, -10.0f}, 20.0f};
    const Engine::Image shadowed = Draw();
    // Under the card's lower edge the (yellow, to be seen on black) shadow shows; far away it is
    // gone, and the card itself is unchanged on top of it.
    EXPECT_EQ(plain.AtBottomUp(100, 76).g, 0);
    EXPECT_GT(shadowed.AtBottomUp(100, 76).g, 60);
    EXPECT_LT(shadowed.AtBottomUp(100, 62).g, shadowed.AtBottomUp(100, 76).g);
    EXPECT_EQ(shadowed.AtBottomUp(100, 40).g, 0);
    EXPECT_EQ(shadowed.AtBottomUp(100, 110), plain.AtBottomUp(100, 110));
}

TEST_F(UIDrawingTest, AnOpaqueShapeHidesWhatIsBeneathItButNotWhatComesAfter) {
    UIImage& card = Image({40.0f, 40.0f}, {120.0f, 120.0f}, Color(1.0f, 0.0f, 0.0f, 1.0f));
    card.CornerRadius = 10.0f;
    card.Shadow = {Color(1.0f, 1.0f, 0.0f, 0.8f), {0.0f, -10.0f}, 20.0f};
    Image({100.0f, 100.0f}, {90.0f, 90.0f}, Color(0.0f, 0.0f, 1.0f, 0.5f));
    const Engine::Image frame = Draw();
    // The card is itself over its shadow, and the later translucent square shows it through.
    EXPECT_EQ(frame.AtBottomUp(60, 60), (Rgba8{255, 0, 0, 255}));
    const Rgba8 both = frame.AtBottomUp(130, 130);
    EXPECT_NEAR(both.r, 127, 2);
    EXPECT_EQ(both.g, 0);
    EXPECT_NEAR(both.b, 128, 2);
    const Rgba8 square = frame.AtBottomUp(185, 185);
    EXPECT_EQ(square.r, 0);
    EXPECT_NEAR(square.b, 128, 2);
    // The shadow still shows beside the card.
    EXPECT_GT(frame.AtBottomUp(100, 34).g, 60);
}

// A frame's pixels come from what it shows, not from the frames drawn before it: a headless run
// draws only the frame it takes a picture of, a windowed one draws them all.
TEST_F(UIDrawingTest, TextDrawsTheSamePixelsWhetherOrNotTheFramesBeforeWereDrawn) {
    Image({0.0f, 0.0f}, {200.0f, 200.0f}, Color::Hex(0xA5E000));
    GameObject& go = GameObject::Create("text", &canvas->GetTransform());
    go.AddComponent<RectTransform>().Stretch();
    auto& text = go.AddComponent<UIText>();
    text.Text = "Upgrade 300";
    text.FontSize = 28;
    text.Weight = FontWeight::Bold;
    struct Case {
        const char* name;
        Color ink;
        Color shadow;
        float alpha;
    };
    const Case cases[] = {
        {"dark ink", Color::Hex(0x1F2633), Color::Clear(), 1.0f},
        {"white with a shadow", Color::White(), Color(0.0f, 0.0f, 0.0f, 0.35f), 1.0f},
        {"mid grey, half faded", Color::Hex(0x565F6E), Color::Clear(), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text.Tint = Color(c.ink.r, c.ink.g, c.ink.b, c.alpha);
        text.ShadowTint = c.shadow;
        // A fresh drawer meets the text on its first frame; the kept one has drawn it for a
        // while.
        for (int frame = 0; frame < 30; ++frame) {
            Draw();
        }
        const Engine::Image steady = Draw();
        drawer = std::make_unique<UIDrawer>(*window);
        const Engine::Image first = Draw();
        bool inked = false;
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const Rgba8 p = steady.AtBottomUp(x, y);
                inked = inked || !(p == Rgba8{0xA5, 0xE0, 0x00, 255});
                differing += p == first.AtBottomUp(x, y) ? 0 : 1;
            }
        }
        EXPECT_TRUE(inked) << "no text drawn (no font here?)";
        EXPECT_EQ(differing, 0);
    }
}

// The same for pictures: one icon shown still at two sizes (the HUD's coin and a button's) is
// drawn filtered to each size, whether the drawer met them on this frame or long before.
TEST_F(UIDrawingTest, OneIconStillAtTwoSizesDrawsTheSamePixelsWhetherOrNotTheFramesBeforeWere) {
    Image({0.0f, 0.0f}, {200.0f, 200.0f}, Color::Hex(0xA5E000));
    Image({10.0f, 10.0f}, {37.0f, 37.0f}, Color::White()).SpriteImage = IconSprite(UIIcon::Coin);
    Image({60.0f, 60.0f}, {93.0f, 93.0f}, Color::White()).SpriteImage = IconSprite(UIIcon::Coin);
    for (int frame = 0; frame < 30; ++frame) {
        Draw();
    }
    const Engine::Image steady = Draw();
    drawer = std::make_unique<UIDrawer>(*window);
    const Engine::Image first = Draw();
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            differing += steady.AtBottomUp(x, y) == first.AtBottomUp(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(UIIconsTest, EveryIconIsPaintedOnceWithAShapeAndClearMargins) {
    for (int i = 0; i <= static_cast<int>(UIIcon::Gear); ++i) {
        const auto icon = static_cast<UIIcon>(i);
        SCOPED_TRACE(std::string(ToString(icon)));
        const std::shared_ptr<Sprite>& sprite = IconSprite(icon);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(&IconSprite(icon), &sprite);
        const Engine::Image& image = sprite->GetImage();
        ASSERT_EQ(image.Width(), kIconPixels);
        int opaque = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                opaque += image.At(x, y).a > 200 ? 1 : 0;
            }
        }
        // A real shape: neither a speck nor a filled square.
        EXPECT_GT(opaque, kIconPixels * kIconPixels / 10);
        EXPECT_LT(opaque, kIconPixels * kIconPixels * 8 / 10);
        EXPECT_EQ(image.At(0, 0).a, 0);
        EXPECT_EQ(image.At(kIconPixels - 1, kIconPixels - 1).a, 0);
    }
    // The gear has its hole.
    EXPECT_EQ(IconSprite(UIIcon::Gear)->GetImage().At(kIconPixels / 2, kIconPixels / 2).a, 0);
}

class RecordingButton final : public Button {
    ENGINE_TYPE(RecordingButton, Button)
public:
    std::vector<std::string> Log;

protected:
    void DoStateTransition(SelectionState state, bool instant) override {
        Log.push_back(std::string(ToString(state)) + (instant ? "!" : ""));
    }
};

TEST(ButtonStateTest, PointerAndInteractabilityChangesAreReportedOnceEach) {
    Runtime runtime;
    GameObject& go = GameObject::Create("button");
    go.AddComponent<RectTransform>();
    auto& group = go.AddComponent<CanvasGroup>();
    auto& button = go.AddComponent<RecordingButton>();
    runtime.Step();
    button.PointerEntered(true);
    button.PointerPressed(true);
    button.PointerPressed(true);  // no change, no report
    button.PointerPressed(false);
    button.PointerEntered(false);
    runtime.Step();
    button.Interactable = false;
    runtime.Step();
    button.Interactable = true;
    runtime.Step();
    group.Interactable = false;
    runtime.Step();
    button.PointerPressed(true);  // a disabled button stays disabled
    runtime.Step();
    const std::vector<std::string> expected = {"Normal!", "Highlighted", "Pressed", "Highlighted",
                                               "Normal",  "Disabled",    "Normal",  "Disabled"};
    EXPECT_EQ(button.Log, expected);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Disabled);
}

TEST(ButtonStateTest, DisablingForgetsThePressAndEnablingReportsAfresh) {
    Runtime runtime;
    GameObject& go = GameObject::Create("button");
    auto& button = go.AddComponent<RecordingButton>();
    runtime.Step();
    button.PointerPressed(true);
    go.SetActive(false);
    go.SetActive(true);
    runtime.Step();
    const std::vector<std::string> expected = {"Normal!", "Pressed", "Normal!"};
    EXPECT_EQ(button.Log, expected);
}

}  // namespace
