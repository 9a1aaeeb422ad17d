// Render settings state.
#include "engine/render/render_settings.h"

#include "engine/render/material.h"

namespace Engine {
namespace {
// The defaults live in these initialisers, so both the first use and Reset start from the same
// values.
struct State {
    bool Fog = false;
    Color FogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float FogStart = 0.0f;
    float FogEnd = 300.0f;
    std::shared_ptr<Material> Sky;
    Color Ambient = Color(0.2f, 0.2f, 0.2f, 1.0f);
};
State& Get() {
    // Built on the first call, so settings can be used even while other files' static objects are
    // being initialised.
    static State state;
    return state;
}
}  // namespace

bool RenderSettings::Fog() {
    return Get().Fog;
}
void RenderSettings::SetFog(bool on) {
    Get().Fog = on;
}
Color RenderSettings::FogColor() {
    return Get().FogColor;
}
void RenderSettings::SetFogColor(Color color) {
    Get().FogColor = color;
}
float RenderSettings::FogStartDistance() {
    return Get().FogStart;
}
float RenderSettings::FogEndDistance() {
    return Get().FogEnd;
}
// Both distances are stored as given; their order is not checked.
void RenderSettings::SetFogDistances(float start, float end) {
    Get().FogStart = start;
    Get().FogEnd = end;
}
std::shared_ptr<Material> RenderSettings::Skybox() {
    return Get().Sky;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> sky) {
    // Null is allowed and removes the sky.
    Get().Sky = std::move(sky);
}
Color RenderSettings::AmbientLight() {
    return Get().Ambient;
}
void RenderSettings::SetAmbientLight(Color color) {
    Get().Ambient = color;
}
void RenderSettings::Reset() {
    // Assigning a fresh state also drops this reference to the sky material.
    Get() = State{};
}

}  // namespace Engine
