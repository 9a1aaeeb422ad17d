// The 3-D demonstration scene: a lit floor, boxes and a ball with a face, a fountain of sparks
// and a comet with its trail. One box turns so that frames show the light move on it.
#include "app/render3d_demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/model.h"
#include "engine/render3d/particle_system.h"
#include "engine/render3d/sprite_renderer_3d.h"
#include "engine/render3d/trail_renderer.h"

namespace Veltra::App {
namespace {
using namespace Engine;

// Registers a scene whose content is put together in code when the scene is built.
// RegisterRender3DDemoScene hands SceneManager a builder, and Build then creates the camera, the
// light, coloured shapes through Place, trees from a glTF file, a face, a spark fountain and a
// comet. After that two behaviours move things: Spin adds a small turn to the current rotation
// each frame, while Orbit works out its position afresh from the running time. The face and spark
// pictures are painted here, so the tree model is the one file Build asks for by path.
class Spin final : public Behaviour {
    ENGINE_TYPE(Veltra::App::Spin, Behaviour)
public:
    float DegreesPerSecond = 45.0f;

protected:
    void Update() override {
        Transform& t = GetTransform();
        const float angle = glm::radians(DegreesPerSecond * static_cast<float>(Time::DeltaTime()));
        // The new turn is multiplied on the left, so the object turns about its parent's vertical
        // axis however it is already tilted. At 45 degrees a second, a frame of 0.02 s adds 0.9
        // degrees.
        t.SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * t.LocalRotation());
    }
};

// Goes round a circle in the x-z plane.
class Orbit final : public Behaviour {
    ENGINE_TYPE(Veltra::App::Orbit, Behaviour)
public:
    glm::vec3 Centre{0.0f};
    float Radius = 2.0f;
    float DegreesPerSecond = 90.0f;

protected:
    void Update() override {
        // Taken from the total time rather than summed frame by frame, so the path does not depend
        // on the frame rate. At 90 degrees a second a lap takes 4 seconds.
        const float a = glm::radians(DegreesPerSecond * static_cast<float>(Time::TimeSinceStart()));
        // Overwrites the local position every frame, so the object is placed through Centre, not
        // through its transform. The last term bobs it 0.25 up and down three times a lap.
        GetTransform().SetLocalPosition(Centre +
                                        glm::vec3(std::cos(a), 0.0f, std::sin(a)) * Radius +
                                        glm::vec3(0.0f, 0.25f * std::sin(a * 3.0f), 0.0f));
    }
};

// A soft round dot for the particles.
std::shared_ptr<Sprite> PaintDot() {
    constexpr int kSize = 32;
    ShapePainter painter(kSize, kSize);
    for (int ring = 0; ring < 6; ++ring) {
        // Radii shrink from 16 to about 2.7, so the translucent discs pile up towards the middle
        // and leave the rim faint. The divisor must stay a float: ring / 6 in integers is 0 for
        // all six rings and would give six equal discs.
        const float r = kSize * 0.5f * (1.0f - ring / 6.0f);
        painter.FillCircle({kSize * 0.5f, kSize * 0.5f}, r, Color(1.0f, 1.0f, 1.0f, 0.25f));
    }
    return Sprite::Create(painter.TakeImage(), kSize);
}

// A face: a pale disc with two eyes and a smile.
std::shared_ptr<Sprite> PaintFace() {
    constexpr int kSize = 96;
    ShapePainter painter(kSize, kSize);
    painter.FillCircle({48, 48}, 44, Color::Hex(0xf6dcc0));
    painter.FillCircle({33, 58}, 7, Color::Hex(0x2a2a33));
    painter.FillCircle({63, 58}, 7, Color::Hex(0x2a2a33));
    painter.FillCapsule({32, 30}, {64, 30}, 7, Color::Hex(0xa8363a));
    return Sprite::Create(painter.TakeImage(), kSize);
}

// Makes a new material on each call, so recolouring one object later leaves the others as they
// are.
std::shared_ptr<Material> Lit(Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->SetMainColor(color);
    return material;
}

// Returns the renderer so that the caller can reach the new object and add to it, as Build does to
// give the turning box its Spin.
MeshRenderer& Place(const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 at, Color color) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetLocalPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    r.SetSharedMaterial(Lit(color));
    return r;
}

void Build(const std::string& assetsDir) {
    RenderSettings::SetAmbientLight(Color(0.28f, 0.30f, 0.36f));

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 6.5f, -10.0f});
    // The direction is the camera's position subtracted from its target: from (0, 6.5, -10),
    // adding (0, -5.5, 10) gives (0, 1, 0), a point one unit above the origin.
    cameraObject.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -5.5f, 10.0f)), {0.0f, 1.0f, 0.0f}));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(55.0f);
    camera.SetBackgroundColor(Color::Hex(0x9cc7e4));

    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetLocalRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f)), {0.0f, 1.0f, 0.0f}));
    auto& light = sun.AddComponent<Light>();
    light.SetColor(Color(1.0f, 0.96f, 0.88f));
    light.SetIntensity(0.85f);

    Place("Floor", Mesh::Plane({40.0f, 40.0f}, 8), {0.0f, 0.0f, 6.0f}, Color::Hex(0x6f9a58));
    // Each shape is raised by half its height to rest on the floor at y 0: the 1.4 box stands at
    // 0.7, the 2.4 box at 1.2, the 1.2 box at 0.6 and the ball of radius 0.8 at 0.8.
    Place("Box A", Mesh::Box(glm::vec3(1.4f)), {-2.6f, 0.7f, 1.0f}, Color::Hex(0xd9533b));
    Place("Box B", Mesh::Box({1.0f, 2.4f, 1.0f}), {2.8f, 1.2f, 3.0f}, Color::Hex(0x3b7dd9));
    MeshRenderer& turning =
        Place("Turning box", Mesh::Box(glm::vec3(1.2f)), {0.4f, 0.6f, -1.2f}, Color::Hex(0xf2c230));
    turning.GetGameObject().AddComponent<Spin>();
    Place("Ball", Mesh::Sphere(0.8f, 32, 20), {-0.6f, 0.8f, 4.2f}, Color::Hex(0xe8e4dc));

    // Trees read from a glTF file.
    std::string error;
    // A model that fails to load is logged and the rest of the scene is still built.
    if (const auto tree = Model::Load(assetsDir + "/models/tree.gltf", &error)) {
        const glm::vec3 spots[] = {{-4.5f, 0.0f, 6.0f}, {4.2f, 0.0f, 7.5f}, {-1.8f, 0.0f, 9.5f}};
        float scale = 1.4f;
        for (const glm::vec3& at : spots) {
            GameObject& placed = tree->Instantiate();
            placed.GetTransform().SetLocalPosition(at);
            placed.GetTransform().SetLocalScale(glm::vec3(scale));
            // The trees grow with their distance from the camera: 1.4, 1.7 and 2.0.
            scale += 0.3f;
        }
    } else {
        Log::Error(error);
    }

    // A face on the front of the red box, a little before it.
    GameObject& face = GameObject::Create("Face");
    // The red box is centred at z 1.0 and is 1.4 deep, so its front is at 0.3. The face at 0.29 is
    // just nearer the camera, which keeps the two surfaces from fighting for the same depth.
    face.GetTransform().SetLocalPosition({-2.6f, 0.75f, 0.29f});
    auto& faceSprite = face.AddComponent<SpriteRenderer3D>();
    faceSprite.SetSprite(PaintFace());

    // A fountain: bursts of warm sparks thrown up and falling back.
    GameObject& fountain = GameObject::Create("Fountain");
    fountain.GetTransform().SetLocalPosition({2.4f, 0.0f, -0.6f});
    auto& sparks = fountain.AddComponent<ParticleSystem>();
    sparks.Main.Duration = 2.0f;
    sparks.Main.StartLifetime = {1.2f, 1.8f};
    sparks.Main.StartSpeed = {4.0f, 5.5f};
    sparks.Main.StartSize = {0.18f, 0.3f};
    sparks.Main.StartColor = Color::Hex(0xffd27a);
    sparks.Main.GravityModifier = 0.8f;
    sparks.Emission.RateOverTime = 60.0f;
    // The burst comes on top of the steady rate: over the 2 second duration that is 30 sparks at
    // the start and 120 more.
    sparks.Emission.Bursts = {{0.0f, 30}};
    sparks.Shape.Angle = 14.0f;
    sparks.Shape.Radius = 0.1f;
    sparks.ColorOverLifetime.Enabled = true;
    sparks.ColorOverLifetime.End = Color(1.0f, 0.35f, 0.2f, 0.0f);
    sparks.SizeOverLifetime.Enabled = true;
    sparks.SizeOverLifetime.End = 0.4f;
    auto dots = std::make_shared<Material>("Particles/Default");
    dots->SetMainTexture(PaintDot());
    sparks.SetSharedMaterial(dots);
    sparks.SetBlend(BlendMode::Additive);

    // A comet going round the ball with its trail.
    GameObject& comet = GameObject::Create("Comet");
    auto& orbit = comet.AddComponent<Orbit>();
    // The same x and z as the ball, so the comet circles it; with the bob its height runs from
    // 1.95 to 2.45.
    orbit.Centre = {-0.6f, 2.2f, 4.2f};
    orbit.Radius = 2.2f;
    MeshRenderer& head = comet.AddComponent<MeshRenderer>();
    head.SetMesh(Mesh::Sphere(0.18f, 16, 10));
    head.SetSharedMaterial(Lit(Color::Hex(0xff8a3d)));
    auto& trail = comet.AddComponent<TrailRenderer>();
    trail.Time = 0.8f;
    trail.StartWidth = 0.3f;
    trail.EndWidth = 0.0f;
    trail.StartColor = Color(1.0f, 0.6f, 0.25f, 0.9f);
    trail.EndColor = Color(1.0f, 0.9f, 0.5f, 0.0f);
}

}  // namespace

void RegisterRender3DDemoScene(const std::string& assetsDir) {
    // The path is captured by value because the builder runs later, when the caller's string may
    // be gone.
    SceneManager::RegisterScene(kRender3DDemoScene, [assetsDir](Scene&) { Build(assetsDir); });
}

}  // namespace Veltra::App
