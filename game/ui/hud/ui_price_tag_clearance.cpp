// UIPriceTagClearance: per frame, each shown price tag against the HUD's covers.
#include "game/ui/hud/ui_price_tag_clearance.h"

#include <vector>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_map_cover.h"

namespace Veltra::UI {
namespace {

// Every picture and text of the tag.
void ShowParts(Engine::Transform& part, bool shown) {
    // Starts at the children, so renderers on the transform passed in stay as they are. The
    // recursion then reaches pictures and text at whatever depth they are nested.
    for (int i = 0; i < part.ChildCount(); ++i) {
        Engine::Transform& child = part.GetChild(i);
        if (auto* picture = child.GetGameObject().GetComponent<Engine::SpriteRenderer>()) {
            picture->SetEnabled(shown);
        }
        if (auto* text = child.GetGameObject().GetComponent<Engine::TextRenderer>()) {
            text->SetEnabled(shown);
        }
        ShowParts(child, shown);
    }
}

// The pictures, the price and the collider follow one switch; the object's own active state
// stays the region system's.
void Show(Engine::GameObject& tag, bool shown) {
    ShowParts(tag.GetTransform(), shown);
    // Only a collider on the tag itself is switched; one on a child would keep its state.
    if (auto* collider = tag.GetComponent<Engine::Collider2D>()) {
        collider->SetEnabled(shown);
    }
}

// An inactive tag is passed over and keeps the state it last had, to be judged again in the first
// frame that finds it active.
void Clear(Engine::GameObject* tag, const Engine::Camera& camera,
           const std::vector<Engine::UIRect>& covers) {
    if (tag == nullptr || !tag->ActiveInHierarchy()) {
        return;
    }
    Engine::UIRect rect;
    // The order matters: `rect` is filled only when TagScreenRect succeeds, and a tag without a
    // picture counts as uncovered.
    const bool covered = UIPriceTagClearance::TagScreenRect(*tag, camera, rect) &&
                         UIMapCover::AnyOverlaps(covers, rect);
    // Equal values mean the state is out of date: shown while covered, or hidden while clear.
    // Otherwise nothing is written, which spares walking the tag's children every frame.
    if (UIPriceTagClearance::TagShown(*tag) == covered) {
        Show(*tag, !covered);
    }
}

}  // namespace

bool UIPriceTagClearance::TagScreenRect(const Engine::GameObject& tag, const Engine::Camera& camera,
                                        Engine::UIRect& rect) {
    // Only this one picture is measured, not the union of the tag's parts. Whether it is enabled
    // plays no part, so a hidden tag still gets a rectangle and can come back.
    const auto* picture = tag.GetComponentInChildren<Engine::SpriteRenderer>(true);
    if (picture == nullptr || picture->GetSprite() == nullptr) {
        return false;
    }
    const Engine::Sprite& sprite = *picture->GetSprite();
    const Engine::Transform& t = picture->GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::vec2 size = sprite.Size() * glm::vec2(scale.x, scale.y);
    const glm::vec3 centre = t.Position();
    // The pivot is a fraction of the size. A 3 x 1.5 picture at (10, 4) with pivot (0.5, 0.5) runs
    // from (8.5, 3.25) to (11.5, 4.75). Rotation is not taken into account.
    const glm::vec3 low{centre.x - size.x * sprite.Pivot().x, centre.y - size.y * sprite.Pivot().y,
                        centre.z};
    const glm::vec3 high = low + glm::vec3(size, 0.0f);
    const glm::vec3 a = camera.WorldToScreenPoint(low);
    const glm::vec3 b = camera.WorldToScreenPoint(high);
    // Sorted on each axis, so Min stays below Max even if a negative scale swaps the corners.
    rect.Min = glm::min(glm::vec2(a), glm::vec2(b));
    rect.Max = glm::max(glm::vec2(a), glm::vec2(b));
    return true;
}

bool UIPriceTagClearance::TagShown(const Engine::GameObject& tag) {
    const auto* picture = tag.GetComponentInChildren<Engine::SpriteRenderer>(true);
    // No picture reads as shown, which together with "uncovered" makes Clear do nothing.
    return picture == nullptr || picture->Enabled();
}

void UIPriceTagClearance::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::Main();
    // Without a camera the tags keep their last state.
    if (camera == nullptr) {
        return;
    }
    // Kept between frames so a warm frame does not allocate.
    static std::vector<Engine::UIRect> covers;
    UIMapCover::CollectScreenRects(covers);
    for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        const Components::CAreaUnlock* lock = region->AreaLock;
        if (lock == nullptr) {
            continue;
        }
        // Both tags are tried; Clear itself drops a missing or inactive one.
        Clear(lock->EnoughButtonObject, *camera, covers);
        Clear(lock->NotEnoughButtonObject, *camera, covers);
    }
}

}  // namespace Veltra::UI
