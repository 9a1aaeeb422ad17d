// Taps on locked land, answered with the reason.
#include "game/ui/hud/ui_locked_land_taps.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"
#include "game/systems/es_region_behaviour.h"
#include "game/ui/hud/map_hint.h"

namespace Veltra::UI {
namespace {

using Brimlet::Core::ManagersCore::Managers;

// A tap travels from the camera manager's event through OnTap, which turns the screen point into a
// world point, asks RegionAt for the region there and posts the reason through MapHint. Inside is
// the point-in-outline test behind RegionAt. Bind makes the subscription once the camera manager
// is resolved.
bool Inside(const std::vector<glm::vec2>& outline, glm::vec2 p) {
    // Crossing number: a point on a shared edge counts for one side only.
    bool inside = false;
    // The edge runs from j, the previous corner, to i, and starts with the closing one. An empty
    // outline skips the loop, so the wrapped j goes unused.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[j];
        // The first test drops horizontal edges, so the division is not by zero. In the square
        // (0,0), (4,0), (4,4), (0,4), the point (1,2) lies left of the edge x = 4 but not of x =
        // 0: one crossing, inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

Components::CRegion* UILockedLandTaps::RegionAt(glm::vec2 world) {
    for (Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        for (const Components::CArea* area : region->ChildAreas) {
            if (area == nullptr || area->Outline.size() < 3) {
                continue;
            }
            // Outlines are stored in the area's own space, so the point is brought there and not
            // each corner into the world.
            const glm::vec3 local =
                area->GetTransform().InverseTransformPoint({world.x, world.y, 0.0f});
            if (Inside(area->Outline, {local.x, local.y})) {
                // Where areas overlap, the first region in the list wins.
                return region;
            }
        }
    }
    return nullptr;
}

void UILockedLandTaps::Start() {
    Engine::RunParallel(Bind(), this);
}

void UILockedLandTaps::OnDestroy() {
    _bindings.Clear();
}

Engine::Task<> UILockedLandTaps::Bind() {
    auto* mCamera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    if (mCamera == nullptr) {
        co_return;
    }
    _bindings.Add(mCamera->OnMapTapped.Subscribe([this](const glm::vec2& p) { OnTap(p); }));
}

void UILockedLandTaps::OnTap(glm::vec2 screen) {
    auto* mCamera = Managers::Resolve<AppManagers::MCamera>();
    auto* data = Managers::Resolve<AppManagers::MData>();
    auto* meta = Managers::Resolve<AppManagers::MMeta>();
    const Engine::Camera* camera = mCamera != nullptr ? mCamera->MainCamera() : nullptr;
    if (camera == nullptr || data == nullptr || meta == nullptr) {
        return;
    }
    const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    const Components::CRegion* region = RegionAt({world.x, world.y});
    // Unlocked land needs no reason, and a hidden region gets no message.
    if (region != nullptr && region->CurrentState.Value() != Components::AreaState::Unlocked &&
        region->CurrentState.Value() != Components::AreaState::Hidden) {
        MapHint::Flash(Systems::ESRegionBehaviour::WhyLocked(*region, *data, *meta));
    }
}

}  // namespace Veltra::UI
