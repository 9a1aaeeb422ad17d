// The 3-D layer drawn for real on the headless GL context: lit pixels, orientation, and its
// place under the 2-D layers. Each test makes one context (tens of milliseconds), so each
// checks a table of cases.
#include "engine/render3d/view3d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/sprite.h"
#include "engine/render/window.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/light.h"
#include "engine/render3d/material_property_block.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/particle_system.h"
#include "engine/render3d/pass3d.h"
#include "engine/render3d/sprite_renderer_3d.h"
#include "engine/render3d/trail_renderer.h"
#include "tests/support/headless_scene.h"

namespace {
using namespace Engine;

const Color kBackground = Color::Hex(0x102030);

Rgba8 Bytes(Color c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), 255};
}

// Near in each channel: the rasteriser's rounding may differ by one.
::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected) {
    const auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    if (d(actual.r, expected.r) <= 2 && d(actual.g, expected.g) <= 2 &&
        d(actual.b, expected.b) <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") instead of (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

// 200 x 200 pixels; a perspective camera at z = -5 looking along +z at the origin; a light
// shining along +z (straight onto faces that look at the camera); ambient 0.2.
class View3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LP_NUM_THREADS", "2", 0);
        RenderSettings::Reset();
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
        window = TestSupport::OpenHeadlessWindow(200, 200);
        ASSERT_NE(window, nullptr);
        std::string error;
        view = View3D::Create(&error);
        ASSERT_NE(view, nullptr) << error;
        GameObject& cam = GameObject::Create("camera");
        cam.GetTransform().SetLocalPosition({0.0f, 0.0f, -5.0f});
        camera = &cam.AddComponent<Camera>();
        camera->SetOrthographic(false);
        camera->SetFieldOfView(60.0f);
        camera->SetBackgroundColor(kBackground);
        GameObject& sun = GameObject::Create("sun");
        light = &sun.AddComponent<Light>();
        light->SetIntensity(0.5f);
    }
    void TearDown() override {
        view.reset();
        RenderSettings::Reset();
    }
    MeshRenderer& Box(glm::vec3 at, glm::vec3 size, Color color) {
        GameObject& go = GameObject::Create("box");
        go.GetTransform().SetLocalPosition(at);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetMesh(Mesh::Box(size));
        auto material = std::make_shared<Material>("Standard");
        material->SetMainColor(color);
        r.SetSharedMaterial(material);
        return r;
    }
    Image Render() {
        runtime.Step();
        view->Render(200, 200);
        return view->ReadPixels();
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<View3D> view;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST_F(View3DTest, ALitBoxShowsTheLightOnTheFaceItStrikesAndTheBackgroundAround) {
    Box({0.0f, 0.0f, 0.0f}, glm::vec3(2.0f), Color(1.0f, 0.0f, 0.0f));
    const struct {
        const char* name;
        glm::vec3 lightTravels;
        float expectedRed;  // of the face towards the camera
    } cases[] = {
        {"head-on: ambient and all the light", {0, 0, 1}, 0.2f + 0.5f},
        {"from above: ambient only", {0, -1, 0}, 0.2f},
        {"at 60 degrees: ambient and half the light",
         {0, -std::sqrt(3.0f) / 2, 0.5f},
         0.2f + 0.25f},
        {"from behind: ambient only", {0, 0, -1}, 0.2f},
    };
    for (const auto& c : cases) {
        light->GetTransform().SetLocalRotation(glm::quatLookAtLH(c.lightTravels, {1, 0, 0}));
        const Image image = Render();
        ASSERT_EQ(image.Width(), 200);
        EXPECT_TRUE(Near(image.AtBottomUp(100, 100), Bytes(Color(c.expectedRed, 0, 0)))) << c.name;
        EXPECT_TRUE(Near(image.AtBottomUp(3, 3), Bytes(kBackground))) << c.name;
        EXPECT_TRUE(Near(image.AtBottomUp(196, 196), Bytes(kBackground))) << c.name;
    }
    // The box's front face is 2 units wide at distance 4: 2 / (2 * 4 * tan 30) of the height.
    light->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::vec3(0, 0, 1), {1, 0, 0}));
    const Image image = Render();
    const int halfWidth = static_cast<int>(100.0f * 1.0f / (4.0f * std::tan(glm::radians(30.0f))));
    EXPECT_TRUE(Near(image.AtBottomUp(100 + halfWidth - 3, 100), Bytes(Color(0.7f, 0, 0))));
    EXPECT_TRUE(Near(image.AtBottomUp(100 + halfWidth + 3, 100), Bytes(kBackground)));
    EXPECT_EQ(view->LastStats().DrawCalls, 1);
    EXPECT_EQ(view->LastStats().Triangles, 12u);
    EXPECT_FALSE(view->RendererName().empty());
}

TEST_F(View3DTest, UpIsUpRightIsRightAndTheNearerBoxHidesTheFartherOne) {
    Box({0.0f, 1.2f, 0.0f}, glm::vec3(0.8f), Color(0.0f, 1.0f, 0.0f));   // above the centre
    Box({1.2f, 0.0f, 0.0f}, glm::vec3(0.8f), Color(0.0f, 0.0f, 1.0f));   // right of it
    Box({0.0f, 0.0f, 2.0f}, glm::vec3(1.0f), Color(1.0f, 1.0f, 0.0f));   // behind, at the centre
    Box({0.0f, 0.0f, -1.0f}, glm::vec3(0.3f), Color(1.0f, 0.0f, 1.0f));  // in front of it
    light->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::vec3(0, 0, 1), {1, 0, 0}));
    const Image image = Render();
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return image.AtBottomUp(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(at({0.0f, 1.2f, -0.4f}), Bytes(Color(0, 0.7f, 0))));
    EXPECT_TRUE(Near(at({1.2f, 0.0f, -0.4f}), Bytes(Color(0, 0, 0.7f))));
    EXPECT_TRUE(Near(at({0.0f, -1.2f, -0.4f}), Bytes(kBackground)));
    EXPECT_TRUE(Near(at({-1.2f, 0.0f, -0.4f}), Bytes(kBackground)));
    EXPECT_TRUE(Near(at({0.0f, 0.0f, -1.15f}), Bytes(Color(0.7f, 0, 0.7f))));
    EXPECT_TRUE(Near(at({0.4f, 0.4f, 1.5f}), Bytes(Color(0.7f, 0.7f, 0))));
}

// Boxes wholly outside the view are left out before the rasteriser, and only those: the picture
// is the same byte for byte with the culling off. The camera at z = -5 sees 60 degrees.
TEST_F(View3DTest, BoxesOutsideTheViewAreLeftOutAndThePictureStaysTheSame) {
    const struct {
        const char* name;
        glm::vec3 at;
        glm::vec3 size;
        bool outside;
    } boxes[] = {
        {"in the middle", {0, 0, 0}, glm::vec3(1.0f), false},
        {"across the left edge", {-2.9f, 0, 0}, glm::vec3(1.0f), false},
        {"a long one reaching in from above", {0, 4.0f, 0}, {0.3f, 5.0f, 0.3f}, false},
        {"just past the right edge", {4.2f, 0, 0}, glm::vec3(1.0f), true},
        {"below", {0, -6.0f, 2.0f}, glm::vec3(1.0f), true},
        {"behind the camera", {0, 0, -8.0f}, glm::vec3(1.0f), true},
        {"past the far plane", {0, 0, 2000.0f}, glm::vec3(1.0f), true},
    };
    size_t outside = 0;
    for (const auto& b : boxes) {
        Box(b.at, b.size, Color(0.9f, 0.6f, 0.2f)).GetGameObject().SetName(b.name);
        outside += b.outside ? 12 : 0;
    }
    camera->SetClipPlanes(0.3f, 1000.0f);
    const Image culled = Render();
    EXPECT_EQ(view->LastStats().Triangles, 12u * std::size(boxes));
    EXPECT_EQ(view->LastStats().TrianglesSkipped, outside);
    view->SetCulling(false);
    const Image whole = Render();
    EXPECT_EQ(view->LastStats().TrianglesSkipped, 0u);
    ASSERT_EQ(culled.Width(), whole.Width());
    EXPECT_EQ(std::memcmp(culled.Data(), whole.Data(),
                          static_cast<size_t>(whole.Width()) * whole.Height() * sizeof(Rgba8)),
              0);
}

TEST_F(View3DTest, AnInterpolatedBodyIsDrawnHalfWayBetweenTwoStepsAndKeepsItsPhysicsPose) {
    // A step every other frame; 30 units a second is one unit a step. Both boxes start at
    // x = -2 and have stepped twice after five frames, the last of which ends half-way.
    runtime.GetTime().FixedDeltaTime = 1.0 / 30.0;
    auto body = [&](float y, Color color, bool interpolate) -> Rigidbody& {
        MeshRenderer& box = Box({-2.0f, y, 0.0f}, glm::vec3(0.8f), color);
        auto& rb = box.GetGameObject().AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetInterpolation(interpolate ? RigidbodyInterpolation::Interpolate
                                        : RigidbodyInterpolation::None);
        rb.SetVelocity({30.0f, 0.0f, 0.0f});
        return rb;
    };
    Rigidbody& smooth = body(1.0f, Color(1.0f, 0.0f, 0.0f), true);
    Rigidbody& plain = body(-1.0f, Color(0.0f, 1.0f, 0.0f), false);
    light->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::vec3(0, 0, 1), {1, 0, 0}));
    runtime.RunFrames(5);
    ASSERT_NEAR(smooth.GetTransform().Position().x, 0.0f, 1e-4f);
    ASSERT_NEAR(plain.GetTransform().Position().x, 0.0f, 1e-4f);

    view->Render(200, 200);
    const Image image = view->ReadPixels();
    const auto at = [&](float x, float y) {
        const glm::vec3 s = camera->WorldToScreenPoint({x, y, -0.4f});
        return image.AtBottomUp(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Rgba8 red = Bytes(Color(0.7f, 0, 0));
    const Rgba8 green = Bytes(Color(0, 0.7f, 0));
    const struct {
        const char* label;
        float x, y;
        Rgba8 expected;
    } cases[] = {
        {"interpolated: drawn over -0.9 .. -0.1", -0.7f, 1.0f, red},
        {"interpolated: not over its physics pose's right half", 0.3f, 1.0f, Bytes(kBackground)},
        {"plain: drawn over its physics pose", 0.3f, -1.0f, green},
        {"plain: not behind it", -0.7f, -1.0f, Bytes(kBackground)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(at(c.x, c.y), c.expected)) << c.label;
    }
    EXPECT_EQ(smooth.GetTransform().Position().x, smooth.Position().x)
        << "after drawing, the transform holds the physics pose again";
    EXPECT_NEAR(smooth.GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST_F(View3DTest, TheLayerLiesUnderThe2DLayersOfTheWindow) {
    Box({0.0f, 1.2f, 0.0f}, glm::vec3(0.8f), Color(0.0f, 1.0f, 0.0f));
    light->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::vec3(0, 0, 1), {1, 0, 0}));
    // An orthographic camera of the 2-D layers over it, and a white square at its lower left.
    Camera& flat = TestSupport::PlaceCamera(5.0f);
    flat.SetDepth(1.0f);
    TestSupport::PlaceRectangle({-4.0f, -4.0f, 0.0f}, {1.0f, 1.0f}, Color::White());
    SceneDrawer drawer(*window);
    drawer.SetUnderlay(view.get());
    runtime.Step();
    view->Render(window->PixelWidth(), window->PixelHeight());
    drawer.DrawFrame();
    const Image image = window->ReadPixels();
    const glm::vec3 s = camera->WorldToScreenPoint({0.0f, 1.2f, -0.4f});
    EXPECT_TRUE(Near(image.AtBottomUp(static_cast<int>(s.x), static_cast<int>(s.y)),
                     Bytes(Color(0, 0.7f, 0))));
    EXPECT_TRUE(Near(image.AtBottomUp(20, 20), Bytes(Color::White())));
    EXPECT_TRUE(Near(image.AtBottomUp(100, 30), Bytes(kBackground)));
    // The 2-D drawer leaves the perspective camera to the 3-D layer.
    EXPECT_EQ(drawer.LastStats().Renderers, 1);
}

TEST_F(View3DTest, ParticlesTrailsAndSpritesDrawOverTheMeshesTheyAreInFrontOf) {
    Box({0.0f, 0.0f, 3.0f}, {6.0f, 6.0f, 0.2f}, Color(0.0f, 0.0f, 1.0f));  // a wall behind
    light->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::vec3(0, 0, 1), {1, 0, 0}));
    // A red sprite of 1 x 1 unit left of the centre, half see-through.
    GameObject& spriteObject = GameObject::Create("sprite");
    spriteObject.GetTransform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    auto& sprite = spriteObject.AddComponent<SpriteRenderer3D>();
    sprite.SetSprite(Sprite::Create(Image(4, 4, Rgba8{255, 0, 0, 255}), 4.0f));
    sprite.SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));
    // A burst of still green particles right of the centre.
    GameObject& fx = GameObject::Create("fx");
    fx.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto& particles = fx.AddComponent<ParticleSystem>();
    particles.Main.StartSpeed = {0.0f, 0.0f};
    particles.Main.StartSize = {0.5f, 0.5f};
    particles.Main.StartColor = Color(0.0f, 1.0f, 0.0f);
    particles.Shape.Radius = 0.0f;
    particles.Emission.RateOverTime = 0.0f;
    particles.Emission.Bursts = {{0.0f, 12}};
    // A trail left by an object moving from below the centre to above it, in front of the wall.
    GameObject& comet = GameObject::Create("comet");
    comet.GetTransform().SetLocalPosition({0.0f, -1.5f, 1.0f});
    auto& trail = comet.AddComponent<TrailRenderer>();
    trail.SetWidth(0.4f);
    trail.StartColor = trail.EndColor = Color(1.0f, 1.0f, 0.0f);
    for (int i = 0; i <= 30; ++i) {
        comet.GetTransform().SetLocalPosition({0.0f, -1.5f + 0.1f * i, 1.0f});
        runtime.Step();
    }
    trail.Time = 100.0f;
    view->Render(200, 200);
    const Image image = view->ReadPixels();
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return image.AtBottomUp(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Rgba8 wall = Bytes(Color(0, 0, 0.7f));
    EXPECT_TRUE(Near(at({0.0f, 2.5f, 2.9f}), wall));
    // Half the sprite's red over the wall's blue.
    EXPECT_TRUE(Near(at({-1.0f, 0.0f, 0.0f}), Rgba8{128, 0, 89, 255}));
    EXPECT_TRUE(Near(at({1.0f, 0.0f, 0.0f}), Bytes(Color(0, 1, 0))));
    EXPECT_TRUE(Near(at({0.0f, 0.0f, 1.0f}), Bytes(Color(1, 1, 0))));
    EXPECT_TRUE(Near(at({0.5f, 0.0f, 1.0f}), wall));  // beside the trail, which is 0.4 wide
    EXPECT_EQ(view->LastStats().LiveParticles, 12);
    EXPECT_GT(trail.PositionCount(), 20);
    // Gone once they go.
    particles.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    trail.Clear();
    view->Render(200, 200);
    const Image after = view->ReadPixels();
    const glm::vec3 p = camera->WorldToScreenPoint({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(after.AtBottomUp(static_cast<int>(p.x), static_cast<int>(p.y)), wall));
    EXPECT_EQ(view->LastStats().LiveParticles, 0);
}

// A renderer kind of its own, as another part of the engine would add one: its own program,
// the frame's and the material's uniforms set by the pass, a vertex stream of its own.
class TintedQuad final : public Renderer3D {
    ENGINE_TYPE(TintedQuad, Renderer3D)
public:
    std::shared_ptr<Material> Shared = std::make_shared<Material>("Test/Tinted");
    MaterialPropertyBlock Block;

    void Draw(Pass3D& pass) const override {
        if (_program == nullptr) {
            std::string error;
            _program = ShaderProgram::Compile(R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 5) in float a_Shade;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out float v_Shade;
void main() {
    v_Shade = a_Shade;
    gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0);
}
)",
                                              R"(#version 300 es
precision highp float;
uniform vec4 _Color;
uniform float _Offset;
in float v_Shade;
out vec4 o;
void main() { o = vec4(_Color.rgb * v_Shade + vec3(_Offset), 1.0); }
)",
                                              &error);
            EXPECT_NE(_program, nullptr) << error;
            _mesh = Mesh::Quad();
            _mesh->DeviceMesh()->SetFloatAttribute(GpuMesh::kFirstFree, 1,
                                                   std::vector<float>(4, 0.5f).data(), 4);
        }
        _program->Use();
        pass.ApplyFrame(*_program);
        pass.ApplyMaterial(*_program, *Shared, Block.Empty() ? nullptr : &Block);
        _program->SetMat4(_program->Uniform("u_Model"), GetTransform().LocalToWorldMatrix());
        pass.SetCullBackFaces(false);
        _mesh->DeviceMesh()->Draw(0, _mesh->Indices.size());
        pass.CountDraw(_mesh->TriangleCount());
    }

private:
    mutable std::unique_ptr<ShaderProgram> _program;
    mutable std::shared_ptr<Mesh> _mesh;
};

TEST_F(View3DTest, ARendererKindOfItsOwnDrawsWithItsProgramItsStreamAndItsPropertyBlock) {
    const struct {
        const char* name;
        bool block;
        Rgba8 expected;
    } cases[] = {
        // Material: green, offset 0.1; the stream halves the colour.
        {"the material's values", false, {26, 153, 26, 255}},
        // The block: red and no offset.
        {"the property block's over them", true, {128, 0, 0, 255}},
    };
    GameObject& go = GameObject::Create("quad");
    go.GetTransform().SetLocalScale(glm::vec3(2.0f));
    auto& quad = go.AddComponent<TintedQuad>();
    quad.Shared->SetMainColor(Color(0.0f, 1.0f, 0.0f));
    quad.Shared->SetFloat("_Offset", 0.1f);
    // A mesh renderer beside it whose block turns its shared white material blue.
    MeshRenderer& box = Box({1.8f, 0.0f, 0.0f}, glm::vec3(0.6f), Color::White());
    MaterialPropertyBlock blue;
    blue.SetColor("_Color", Color(0.0f, 0.0f, 1.0f));
    box.SetPropertyBlock(blue);
    for (const auto& c : cases) {
        quad.Block.Clear();
        if (c.block) {
            quad.Block.SetColor("_Color", Color(1.0f, 0.0f, 0.0f));
            quad.Block.SetFloat("_Offset", 0.0f);
        }
        const Image image = Render();
        EXPECT_TRUE(Near(image.AtBottomUp(100, 100), c.expected)) << c.name;
        const glm::vec3 s = camera->WorldToScreenPoint({1.8f, 0.0f, -0.3f});
        EXPECT_TRUE(Near(image.AtBottomUp(static_cast<int>(s.x), static_cast<int>(s.y)),
                         Bytes(Color(0.0f, 0.0f, 0.7f))))
            << c.name;  // lit head-on: ambient and all the light
        EXPECT_EQ(view->LastStats().DrawCalls, 2) << c.name;
    }
}

}  // namespace
