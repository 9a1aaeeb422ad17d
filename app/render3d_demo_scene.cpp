// The 3-D demonstration scene. One box turns so that a still frame shows the light move on it.
#include "app/render3d_demo_scene.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render3d/light.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"

namespace Veltra::App {
namespace {
using namespace Engine;

class Spin final : public Behaviour {
    ENGINE_TYPE(Veltra::App::Spin, Behaviour)
public:
    float DegreesPerSecond = 45.0f;

protected:
    void Update() override {
        Transform& t = GetTransform();
        const float angle = glm::radians(DegreesPerSecond * static_cast<float>(Time::DeltaTime()));
        t.SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * t.LocalRotation());
    }
};

std::shared_ptr<Material> Lit(Color color) {
    auto material = std::make_shared<Material>("Standard");
    material->SetMainColor(color);
    return material;
}

MeshRenderer& Place(const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 at, Color color) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetLocalPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    r.SetSharedMaterial(Lit(color));
    return r;
}

void Build(Scene&) {
    RenderSettings::SetAmbientLight(Color(0.28f, 0.30f, 0.36f));

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 6.5f, -10.0f});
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
    Place("Box A", Mesh::Box(glm::vec3(1.4f)), {-2.6f, 0.7f, 1.0f}, Color::Hex(0xd9533b));
    Place("Box B", Mesh::Box({1.0f, 2.4f, 1.0f}), {2.8f, 1.2f, 3.0f}, Color::Hex(0x3b7dd9));
    MeshRenderer& turning =
        Place("Turning box", Mesh::Box(glm::vec3(1.2f)), {0.4f, 0.6f, -1.2f}, Color::Hex(0xf2c230));
    turning.GetGameObject().AddComponent<Spin>();
    Place("Ball", Mesh::Sphere(0.8f, 32, 20), {-0.6f, 0.8f, 4.2f}, Color::Hex(0xe8e4dc));
}

}  // namespace

void RegisterRender3DDemoScene() {
    SceneManager::RegisterScene(kRender3DDemoScene, Build);
}

}  // namespace Veltra::App
