// Dump members of the HUD over the map.
#include "app/scenario_play.h"
#include "app/scenario_marks.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_map_cover.h"
#include "game/ui/hud/ui_price_tag_clearance.h"
#include "game/ui/panels/ui_element_off_screen_object_pointer.h"
#include "game/ui/panels/ui_p_level_progress.h"
#include "game/ui/panels/ui_p_off_screen_object_pointers.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

namespace Veltra::App {
namespace {

using nlohmann::ordered_json;

// Describes what lies over the map: the level panel, covers, price tags, off-screen arrows, city
// popup and map marks. AddPlayState looks up the UI manager and the main camera, hands them to the
// helpers and stores one member per group. Either may be null, and the helpers check for that.
// Rectangles are written as [minX, minY, maxX, maxY].
ordered_json Rect(const Engine::UIRect& r) {
    return ordered_json::array({r.Min.x, r.Min.y, r.Max.x, r.Max.y});
}

// An unset text gives null, which stays distinct from a text that is present but empty.
ordered_json Text(const Engine::UIText* text) {
    return text != nullptr ? ordered_json(text->Text) : ordered_json();
}

// Adds at most one entry: an unset or inactive tag is skipped. An active tag that cannot be placed
// on the screen, or has no camera to place it, is still listed with a null rect.
void AddTag(ordered_json& tags, int32_t region, bool enough, const Engine::GameObject* tag,
            const Engine::Camera* camera) {
    if (tag == nullptr || !tag->ActiveInHierarchy()) {
        return;
    }
    Engine::UIRect rect;
    const bool placed =
        camera != nullptr && UI::UIPriceTagClearance::TagScreenRect(*tag, *camera, rect);
    tags.push_back({{"region", region},
                    {"enough", enough},
                    {"shown", UI::UIPriceTagClearance::TagShown(*tag)},
                    {"rect", placed ? Rect(rect) : ordered_json()}});
}

// The area arrows keep to, in screen pixels, and each arrow that follows something.
ordered_json OffScreenPointers(Brimlet::Core::UI::Manager::UIManager* ui,
                               const Engine::Camera* camera) {
    auto* panel = ui != nullptr ? ui->ResolveUIEntity<UI::UIPOffScreenObjectPointers>() : nullptr;
    if (panel == nullptr || !panel->IsOpen().Value()) {
        return nullptr;
    }
    const UI::ViewportBox& box = panel->AreaViewportBounds();
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    // The box is a centre and a size in fractions of the screen, so half the size to either side
    // gives its corners. With a centre of 0.5, a size of 0.8 and a width of 540, low.x is 0.1 and
    // the area runs from 54 to 486 pixels.
    const glm::vec3 low = box.Center - box.Size * 0.5f;
    const glm::vec3 high = box.Center + box.Size * 0.5f;
    ordered_json arrows = ordered_json::array();
    for (const UI::UIElementOffScreenObjectPointer* arrow : panel->Pointers()) {
        const Engine::Transform* target = arrow->Target();
        // Without a camera no target can be projected, so every arrow is skipped and the list
        // stays empty.
        if (target == nullptr || camera == nullptr || !arrow->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        // The point is not clamped to the screen, so it can lie outside the area above. Only x and
        // y are kept.
        const glm::vec3 p = camera->WorldToScreenPoint(target->Position());
        arrows.push_back({{"shown", arrow->IsVisible()}, {"target", {p.x, p.y}}});
    }
    return {{"area", {low.x * w, low.y * h, high.x * w, high.y * h}}, {"arrows", arrows}};
}

// Where the open city popup sits: the rectangle the camera keeps in view (card, tail and the
// city under it).
ordered_json CityPopup(Brimlet::Core::UI::Manager::UIManager* ui) {
    auto* popup = ui != nullptr ? ui->ResolveUIEntity<UI::UIPCityUpgradePopup>() : nullptr;
    // SizeRect is tested along with the open state because its rectangle is read straight after.
    if (popup == nullptr || !popup->IsOpen().Value() || popup->SizeRect() == nullptr) {
        return nullptr;
    }
    return {{"rect", Rect(popup->SizeRect()->ScreenRect())}};
}

}  // namespace

void AddPlayState(ordered_json& state) {
    auto* ui =
        Brimlet::Core::ManagersCore::Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    auto* panel = ui != nullptr ? ui->ResolveUIEntity<UI::UIPLevelProgress>() : nullptr;
    // A closed panel is treated like a missing one, so texts left in it do not reach the dump.
    if (panel != nullptr && panel->IsOpen().Value()) {
        state["levelPanel"] = {
            {"current", Text(panel->_currentLevelText)},
            {"next", Text(panel->_nextLevelText)},
            {"percent", Text(panel->_progressText)},
            {"fill", panel->_fillImage != nullptr ? ordered_json(panel->_fillImage->FillAmount)
                                                  : ordered_json()}};
    } else {
        state["levelPanel"] = nullptr;
    }
    ordered_json covers = ordered_json::array();
    for (const UI::UIMapCover* cover : UI::UIMapCover::AllEnabled()) {
        covers.push_back(Rect(cover->ScreenRect()));
    }
    state["mapCovers"] = covers;
    ordered_json tags = ordered_json::array();
    const Engine::Camera* camera = Engine::Camera::Main();
    for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        // Regions without a lock add nothing. Both tag objects of a lock are offered and AddTag
        // drops the inactive ones, so a region can have no entry, one or two.
        if (const Components::CAreaUnlock* lock = region->AreaLock) {
            AddTag(tags, region->UniqueID, true, lock->EnoughButtonObject, camera);
            AddTag(tags, region->UniqueID, false, lock->NotEnoughButtonObject, camera);
        }
    }
    state["priceTags"] = tags;
    state["offScreenPointers"] = OffScreenPointers(ui, camera);
    state["cityPopup"] = CityPopup(ui);
    // Stores its member in state itself and looks up the camera on its own.
    AddMapMarks(state);
}

}  // namespace Veltra::App
