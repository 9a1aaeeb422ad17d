// The "render3d" dump member.
#include "app/scenario_render3d.h"

#include "engine/render3d/view3d.h"

namespace Veltra::App {

// Writes the 3-D layer's dump member with the same keys whether or not a view exists: without one,
// the renderer is an empty string and the counts come from a default Render3DStats.
void AddRender3DState(nlohmann::ordered_json& state) {
    const Engine::View3D* view = Engine::View3D::Current();
    nlohmann::ordered_json out;
    out["available"] = view != nullptr;
    out["renderer"] = view != nullptr ? view->RendererName() : std::string();
    const Engine::Render3DStats stats =
        view != nullptr ? view->LastStats() : Engine::Render3DStats{};
    out["drawCalls"] = stats.DrawCalls;
    out["triangles"] = stats.Triangles;
    out["liveParticles"] = stats.LiveParticles;
    const std::string& error = Engine::View3D::LastError();
    // An empty error text becomes null, apart from a real message.
    out["error"] = error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(error);
    state["render3d"] = out;
}

}  // namespace Veltra::App
