// Drawing a small scene offscreen and reading back chosen pixels of its screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/polygon.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/window.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

const Color kSky = Color::Hex(0x203040);

// 200 x 200 pixels, a camera of size 5 at z = -20: 20 pixels per world unit, the world origin
// at pixel (100, 100) counted from the lower left.
class SceneDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        window = TestSupport::OpenHeadlessWindow(200, 200);
        ASSERT_NE(window, nullptr);
        drawer = std::make_unique<SceneDrawer>(*window);
        auto sky = std::make_shared<Material>();
        sky->SetMainColor(kSky);
        RenderSettings::SetSkybox(sky);
        camera = &TestSupport::PlaceCamera(5.0f);
    }
    void TearDown() override { RenderSettings::Reset(); }

    Image Draw() {
        runtime.Step();
        drawer->DrawFrame();
        return window->ReadPixels();
    }
    SpriteRenderer& Square(glm::vec3 position, float size, Color color, int order = 0) {
        return TestSupport::PlaceRectangle(position, {size, size}, color, order);
    }
    LineRenderer& Line(glm::vec3 a, glm::vec3 b, float width, Color color) {
        auto& line = GameObject::Create("line").AddComponent<LineRenderer>();
        const glm::vec3 points[] = {a, b};
        line.SetPositions(points);
        line.SetStartWidth(width);
        line.SetEndWidth(width);
        line.SetStartColor(color);
        line.SetEndColor(color);
        return line;
    }
    // Pixel at world (x, y).
    static Rgba8 At(const Image& image, float x, float y) {
        return image.AtBottomUp(static_cast<int>(100 + x * 20), static_cast<int>(100 + y * 20));
    }
    static Rgba8 Bytes(Color c) {
        return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), 255};
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    Camera* camera = nullptr;
};

TEST_F(SceneDrawingTest, PolygonLineAndLabelLandWhereTheCameraPutsThem) {
    Square({-2.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f));
    Line({2.0f, -3.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, 0.5f, Color(0.0f, 0.0f, 1.0f));
    GameObject& label = GameObject::Create("label");
    label.GetTransform().SetLocalPosition({0.0f, 4.0f, 0.0f});
    auto& text = label.AddComponent<TextRenderer>();
    text.SetText("MMMM");
    text.SetFontSize(1.0f);

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("veltra_scene_drawing_test_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    runtime.Step();
    drawer->DrawFrame();
    ASSERT_TRUE(window->SaveScreenshot(path));
    const auto image = Image::LoadPng(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Width(), 200);
    ASSERT_EQ(image->Height(), 200);

    EXPECT_EQ(At(*image, -2.0f, 0.0f), Bytes(Color(1.0f, 0.0f, 0.0f)));  // polygon centre
    EXPECT_EQ(At(*image, -2.9f, 0.9f), Bytes(Color(1.0f, 0.0f, 0.0f)));  // inside its corner
    EXPECT_EQ(At(*image, -3.2f, 0.0f), Bytes(kSky));                     // left of it
    EXPECT_EQ(At(*image, 2.0f, 0.0f), Bytes(Color(0.0f, 0.0f, 1.0f)));   // on the line
    EXPECT_EQ(At(*image, 2.0f, 2.8f), Bytes(Color(0.0f, 0.0f, 1.0f)));   // near its end
    EXPECT_EQ(At(*image, 2.5f, 0.0f), Bytes(kSky));                      // beside the line
    EXPECT_EQ(At(*image, 2.0f, 3.3f), Bytes(kSky));                      // past its end
    EXPECT_EQ(image->AtBottomUp(0, 0), Bytes(kSky));                     // the clear colour

    // The label: bright glyph pixels inside its line box around (0, 4), none below it.
    int inside = 0;
    int below = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 60; x < 140; ++x) {
            const bool bright = image->AtBottomUp(x, y).g > 200;
            if (bright && y >= 170 && y < 190) {
                ++inside;
            } else if (bright) {
                ++below;
            }
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(below, 0);
}

TEST_F(SceneDrawingTest, SortingOrderThenDistanceDecideWhatIsOnTop) {
    // Same order: the nearer square (smaller z) is drawn last.
    Square({0.0f, 0.0f, 1.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f));
    Square({0.0f, 0.0f, 0.0f}, 2.0f, Color(0.0f, 1.0f, 0.0f));
    // A higher sorting order wins over distance.
    Square({3.0f, 0.0f, -5.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f), 0);
    Square({3.0f, 0.0f, 5.0f}, 2.0f, Color(0.0f, 1.0f, 0.0f), 1);
    // Equal keys: the older object is below, every frame.
    Square({-3.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f));
    Square({-3.0f, 0.0f, 0.0f}, 2.0f, Color(0.0f, 0.0f, 1.0f));
    for (int frame = 0; frame < 3; ++frame) {
        const Image image = Draw();
        EXPECT_EQ(At(image, 0.0f, 0.0f), Bytes(Color(0.0f, 1.0f, 0.0f)));
        EXPECT_EQ(At(image, 3.0f, 0.0f), Bytes(Color(0.0f, 1.0f, 0.0f)));
        EXPECT_EQ(At(image, -3.0f, 0.0f), Bytes(Color(0.0f, 0.0f, 1.0f)));
    }
}

TEST_F(SceneDrawingTest, TintMaterialColourAndFogCombine) {
    auto half = std::make_shared<Material>();
    half->SetMainColor(Color(1.0f, 0.5f, 1.0f));
    Square({-2.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 1.0f, 0.0f)).SetSharedMaterial(half);
    Square({2.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 1.0f, 1.0f));
    const Image plain = Draw();
    EXPECT_EQ(At(plain, -2.0f, 0.0f), (Rgba8{255, 128, 0, 255}));

    // The camera is 20 units away: with fog from 0 to 40 the white square is half fog.
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.0f, 0.0f, 0.0f));
    RenderSettings::SetFogDistances(0.0f, 40.0f);
    const Image fogged = Draw();
    const Rgba8 c = At(fogged, 2.0f, 0.0f);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 128, 2);
}

TEST_F(SceneDrawingTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    SpriteRenderer& off = Square({-2.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f));
    off.SetEnabled(false);
    SpriteRenderer& hidden = Square({2.0f, 0.0f, 0.0f}, 2.0f, Color(1.0f, 0.0f, 0.0f));
    hidden.GetGameObject().SetActive(false);
    const Image image = Draw();
    EXPECT_EQ(At(image, -2.0f, 0.0f), Bytes(kSky));
    EXPECT_EQ(At(image, 2.0f, 0.0f), Bytes(kSky));
}

TEST_F(SceneDrawingTest, SpritesAreDrawnAtTheirSizeAroundThePivotAndFollowTheTransform) {
    // 40 x 20 texels at 20 per unit: 2 x 1 units. Left half green, right half blue.
    ShapePainter painter(40, 20);
    const glm::vec2 left[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const glm::vec2 right[] = {{20, 0}, {40, 0}, {40, 20}, {20, 20}};
    painter.FillPolygon(left, Color(0.0f, 1.0f, 0.0f));
    painter.FillPolygon(right, Color(0.0f, 0.0f, 1.0f));
    auto sprite = Sprite::Create(painter.TakeImage(), 20.0f, {0.0f, 0.0f});
    GameObject& go = GameObject::Create("sprite");
    go.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    go.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    go.AddComponent<SpriteRenderer>().SetSprite(sprite);
    const Image image = Draw();
    // Pivot at the lower left: the sprite covers x 1..5, y 1..3 at scale 2.
    EXPECT_EQ(At(image, 1.5f, 2.0f), Bytes(Color(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(At(image, 4.5f, 2.0f), Bytes(Color(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(At(image, 0.8f, 2.0f), Bytes(kSky));
    EXPECT_EQ(At(image, 3.0f, 3.2f), Bytes(kSky));
}

TEST_F(SceneDrawingTest, SpritesKeepTheirOrientationWhenFlippedScaledOrCutByTheEdge) {
    // 40 x 40 texels, a colour per quadrant, at 20 per unit: 2 x 2 units, pivot lower left.
    ShapePainter painter(40, 40);
    const Color colors[4] = {Color(1.0f, 0.0f, 0.0f), Color(0.0f, 1.0f, 0.0f),
                             Color(0.0f, 0.0f, 1.0f), Color(1.0f, 1.0f, 0.0f)};
    for (int q = 0; q < 4; ++q) {
        const float x = (q % 2) * 20.0f;
        const float y = (q / 2) * 20.0f;
        const glm::vec2 quad[] = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
        painter.FillPolygon(quad, colors[q]);
    }
    auto sprite = Sprite::Create(painter.TakeImage(), 20.0f, {0.0f, 0.0f});
    GameObject& go = GameObject::Create("sprite");
    auto& r = go.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite);
    // The quadrants' colours as drawn upright at (1, 1): left/right, bottom/top.
    go.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    const Image upright = Draw();
    const Rgba8 lb = At(upright, 1.5f, 1.5f), rb = At(upright, 2.5f, 1.5f);
    const Rgba8 lt = At(upright, 1.5f, 2.5f), rt = At(upright, 2.5f, 2.5f);
    ASSERT_NE(lb, rb);
    ASSERT_NE(lb, lt);
    ASSERT_NE(rb, rt);
    struct Case {
        const char* name;
        bool flipX, flipY;
        glm::vec3 at;
        float scale;
        Rgba8 left, right;  // along the sprite's lower half
    };
    const Case cases[] = {
        {"flipped across", true, false, {1.0f, 1.0f, 0.0f}, 1.0f, rb, lb},
        {"flipped upside down", false, true, {1.0f, 1.0f, 0.0f}, 1.0f, lt, rt},
        {"flipped both ways", true, true, {1.0f, 1.0f, 0.0f}, 1.0f, rt, lt},
        // Over the left edge (x from -5.5): as it is, and scaled by 2.
        {"cut by the edge", false, false, {-5.5f, 1.0f, 0.0f}, 1.0f, lb, rb},
        {"scaled, cut by the edge", false, false, {-5.5f, 1.0f, 0.0f}, 2.0f, lb, rb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.SetFlip(c.flipX, c.flipY);
        go.GetTransform().SetLocalPosition(c.at);
        go.GetTransform().SetLocalScale({c.scale, c.scale, 1.0f});
        const Image image = Draw();
        const float unit = c.scale;
        EXPECT_EQ(At(image, c.at.x + 0.75f * unit, c.at.y + 0.5f * unit), c.left);
        EXPECT_EQ(At(image, c.at.x + 1.5f * unit, c.at.y + 0.5f * unit), c.right);
        EXPECT_EQ(At(image, c.at.x + 2.0f * unit + 0.2f, c.at.y + 0.5f * unit), Bytes(kSky));
    }
}

TEST_F(SceneDrawingTest, TheMainTextureRepeatsAlongTheLineByItsHorizontalTiling) {
    // One tile: opaque white on its first half, clear on the second.
    ShapePainter painter(16, 4);
    const glm::vec2 half[] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
    painter.FillPolygon(half, Color::White());
    auto material = std::make_shared<Material>();
    material->SetMainTexture(Sprite::Create(painter.TakeImage(), 16.0f));
    material->SetTextureScale("_MainTex", {4.0f, 1.0f});
    // 8 units long, stretched: 4 tiles of 2 units, each white for its first unit.
    LineRenderer& line = Line({-4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 1.0f, Color::White());
    line.SetSharedMaterial(material);
    const Image image = Draw();
    for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) {
        EXPECT_EQ(At(image, x, 0.0f), (Rgba8{255, 255, 255, 255})) << x;
    }
    for (float x : {-2.5f, -0.5f, 1.5f, 3.5f}) {
        EXPECT_EQ(At(image, x, 0.0f), Bytes(kSky)) << x;
    }
    // Tiling per world unit at 0.25: one tile every 4 units.
    line.SetTextureMode(LineTextureMode::Tile);
    material->SetTextureScale("_MainTex", {0.25f, 1.0f});
    const Image tiled = Draw();
    EXPECT_EQ(At(tiled, -2.5f, 0.0f), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(At(tiled, -0.5f, 0.0f), Bytes(kSky));
    EXPECT_EQ(At(tiled, 1.5f, 0.0f), (Rgba8{255, 255, 255, 255}));
}

TEST_F(SceneDrawingTest, LineWidthAndColourRunFromStartToEnd) {
    LineRenderer& line = Line({-4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 1.0f, Color::White());
    line.SetStartWidth(2.0f);
    line.SetEndWidth(0.2f);
    line.SetStartColor(Color(1.0f, 0.0f, 0.0f));
    line.SetEndColor(Color(0.0f, 0.0f, 1.0f));
    const Image image = Draw();
    // Near the start: wide and red; near the end: narrow and blue.
    EXPECT_GT(At(image, -3.8f, 0.7f).r, 200);
    EXPECT_EQ(At(image, 3.8f, 0.7f), Bytes(kSky));
    const Rgba8 end = At(image, 3.8f, 0.0f);
    EXPECT_GT(end.b, 150);
    EXPECT_LT(end.r, 60);
}

TEST_F(SceneDrawingTest, ALoopJoinsTheLastPointBackToTheFirst) {
    auto& line = GameObject::Create("outline").AddComponent<LineRenderer>();
    const glm::vec3 square[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    line.SetPositions(square);
    line.SetStartWidth(0.3f);
    line.SetEndWidth(0.3f);
    const Image open = Draw();
    EXPECT_EQ(At(open, 2.0f, 0.0f), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(At(open, -2.0f, 0.0f), Bytes(kSky));
    line.SetLoop(true);
    const Image closed = Draw();
    EXPECT_EQ(At(closed, -2.0f, 0.0f), (Rgba8{255, 255, 255, 255}));
    // The closing corner is mitred: solid right at the corner point.
    EXPECT_EQ(At(closed, -2.0f, -2.0f), (Rgba8{255, 255, 255, 255}));
}

// 20 pixels a unit: a core 0.3 units (6 px) wide and a glow 0.5 units (10 px) on each side.
TEST_F(SceneDrawingTest, AGlowingLineHasASolidCoreAGlowFadingOutwardsAndRoundedEnds) {
    auto& line = GameObject::Create("border").AddComponent<SpriteRenderer>();
    const glm::vec2 points[] = {{-3.0f, 0.0f}, {0.0f, 0.0f}, {3.0f, 0.0f}};
    ASSERT_TRUE(line.SetLineShape(points, false, {0.3f, 0.5f, Color(1.0f, 0.0f, 0.0f, 0.8f)}));
    line.SetColor(Color::White());
    const Image image = Draw();
    EXPECT_EQ(At(image, 1.0f, 0.0f), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(At(image, 1.0f, 0.1f), (Rgba8{255, 255, 255, 255}));
    // Beside the core the glow's red, weaker further out, then nothing.
    const Rgba8 near = At(image, 1.0f, 0.25f);
    const Rgba8 mid = At(image, 1.0f, 0.4f);
    const Rgba8 far = At(image, 1.0f, 0.6f);
    EXPECT_GT(near.r, mid.r);
    EXPECT_GT(mid.r, far.r);
    EXPECT_GT(mid.r, Bytes(kSky).r + 20);
    EXPECT_LT(near.g, 120);  // red, not the core's white
    EXPECT_EQ(At(image, 1.0f, 0.75f), Bytes(kSky));
    EXPECT_EQ(At(image, 1.0f, -0.75f), Bytes(kSky));
    // Past an end the core stops within its own half width and the glow fades out round it.
    EXPECT_EQ(At(image, 3.0f - 0.05f, 0.0f), (Rgba8{255, 255, 255, 255}));
    EXPECT_GT(At(image, 3.3f, 0.0f).r, Bytes(kSky).r);
    EXPECT_LT(At(image, 3.3f, 0.0f).g, 120);
    EXPECT_EQ(At(image, 3.75f, 0.0f), Bytes(kSky));
    EXPECT_EQ(At(image, -3.75f, 0.0f), Bytes(kSky));
}

TEST_F(SceneDrawingTest, AFadedOutMaterialHidesALineAndAPartFadeDimsIt) {
    auto material = std::make_shared<Material>("BorderSdf");
    material->SetFadeOutProperty(Material::PropertyToID("_Fade"));
    auto& line = GameObject::Create("border").AddComponent<SpriteRenderer>();
    const glm::vec2 points[] = {{-3.0f, 0.0f}, {3.0f, 0.0f}};
    line.SetLineShape(points, false, {0.4f, 0.4f, Color(1.0f, 1.0f, 1.0f, 0.5f)});
    line.SetSharedMaterial(material);
    const Image shown = Draw();
    material->SetFloat("_Fade", 0.5f);
    const Image half = Draw();
    material->SetFloat("_Fade", 1.0f);
    const Image hidden = Draw();
    for (float y : {0.0f, 0.3f}) {
        EXPECT_GT(At(shown, 0.0f, y).g, At(half, 0.0f, y).g) << y;
        EXPECT_GT(At(half, 0.0f, y).g, Bytes(kSky).g) << y;
        EXPECT_EQ(At(hidden, 0.0f, y), Bytes(kSky)) << y;
    }
    // Half the opacity: half way from the sky to the line's core colour.
    EXPECT_NEAR(At(half, 0.0f, 0.0f).g, (255 + Bytes(kSky).g) / 2, 2);
}

}  // namespace
