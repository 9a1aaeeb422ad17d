// Dump member of the request bubbles and padlocks on the map.
#include "app/scenario_marks.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_map_mark_clearance.h"

namespace Veltra::App {
namespace {

using nlohmann::ordered_json;

// Lists the request bubbles and padlocks that have a place on the screen. AddMapMarks walks the
// icon and region components, asks UIMapMarkClearance for each mark's rectangle and visibility,
// and lets Mark build the entry. Being listed and being shown are separate: an entry can have a
// rectangle and still say it is not shown.
ordered_json Mark(const char* kind, ordered_json id, bool shown, const Engine::UIRect& r) {
    return {{"kind", kind},
            {"id", std::move(id)},
            {"shown", shown},
            {"rect", ordered_json::array({r.Min.x, r.Min.y, r.Max.x, r.Max.y})}};
}

}  // namespace

void AddMapMarks(ordered_json& state) {
    using UI::UIMapMarkClearance;
    ordered_json marks = ordered_json::array();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera != nullptr) {
        Engine::UIRect rect;
        for (const Components::CRequisitionIcon* icon :
             Components::CRequisitionIcon::GetAllComponents()) {
            // The rectangle call comes last because it fills rect, which is read only once the
            // call has returned true.
            if (icon->GetGameObject().ActiveInHierarchy() &&
                UIMapMarkClearance::RequestScreenRect(*icon, *camera, rect)) {
                marks.push_back(Mark("request", Components::ResourceTypeName(icon->Type),
                                     UIMapMarkClearance::RequestShown(*icon), rect));
            }
        }
        for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
            const Components::CAreaUnlock* lock = region->AreaLock;
            // A region may have no lock, and a lock no locked object, so both are tested before
            // use.
            if (lock != nullptr && lock->LockedGO != nullptr &&
                lock->LockedGO->ActiveInHierarchy() &&
                UIMapMarkClearance::PadlockScreenRect(*lock, *camera, rect)) {
                marks.push_back(Mark("padlock", region->UniqueID,
                                     UIMapMarkClearance::PadlockShown(*lock), rect));
            }
        }
    }
    // Without a main camera this is an empty array, not null.
    state["mapMarks"] = marks;
}

}  // namespace Veltra::App
