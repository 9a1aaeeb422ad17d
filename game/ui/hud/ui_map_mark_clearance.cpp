// UIMapMarkClearance: per frame, each request bubble and padlock on the map against the HUD's
// covers.
#include "game/ui/hud/ui_map_mark_clearance.h"

#include <vector>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/components/map_components.h"
#include "game/ui/hud/ui_map_cover.h"

namespace Veltra::UI {
namespace {

// The sprite of `renderer` at its position, sized by `scale` (world units per sprite unit).
bool SpriteScreenRect(const Engine::SpriteRenderer& renderer, glm::vec3 scale,
                      const Engine::Camera& camera, Engine::UIRect& rect) {
    // On false, `rect` is left as it was, so callers must not read it.
    if (renderer.GetSprite() == nullptr) {
        return false;
    }
    const Engine::Sprite& sprite = *renderer.GetSprite();
    const glm::vec2 size = sprite.Size() * glm::vec2(scale.x, scale.y);
    const glm::vec3 centre = renderer.GetTransform().Position();
    // The position is where the pivot sits. With size (2, 4), pivot (0.5, 0.25) and position (10,
    // 10), the low corner is (9, 9) and the opposite one (11, 13).
    const glm::vec3 low{centre.x - size.x * sprite.Pivot().x, centre.y - size.y * sprite.Pivot().y,
                        centre.z};
    const glm::vec3 a = camera.WorldToScreenPoint(low);
    const glm::vec3 b = camera.WorldToScreenPoint(low + glm::vec3(size, 0.0f));
    // Sorted per axis, so Min stays below Max even if the projection flips an axis.
    rect.Min = glm::min(glm::vec2(a), glm::vec2(b));
    rect.Max = glm::max(glm::vec2(a), glm::vec2(b));
    return true;
}

// Null when there is no LockedGO or no renderer is found under it; the callers accept both.
Engine::SpriteRenderer* Padlock(const Components::CAreaUnlock& lock) {
    return lock.LockedGO != nullptr
               ? lock.LockedGO->GetComponentInChildren<Engine::SpriteRenderer>(true)
               : nullptr;
}

void SetShown(Engine::SpriteRenderer* renderer, bool shown) {
    // Writes on a change only, and takes null so that callers need not test for missing parts.
    if (renderer != nullptr && renderer->Enabled() != shown) {
        renderer->SetEnabled(shown);
    }
}

}  // namespace

bool UIMapMarkClearance::RequestScreenRect(const Components::CRequisitionIcon& icon,
                                           const Engine::Camera& camera, Engine::UIRect& rect) {
    if (icon.BubbleRenderer == nullptr) {
        return false;
    }
    // The bubble's own scale is its pop animation's; the size it rests at is its parent's.
    const Engine::Transform* parent = icon.BubbleRenderer->GetTransform().Parent();
    // With a parent scale of 0.5 the rectangle keeps that size while the bubble pops, so the
    // animation cannot flip the verdict.
    const glm::vec3 scale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
    return SpriteScreenRect(*icon.BubbleRenderer, scale, camera, rect);
}

bool UIMapMarkClearance::RequestShown(const Components::CRequisitionIcon& icon) {
    // Reads the flag that LateUpdate sets; a missing bubble counts as shown because nothing has
    // hidden it.
    return icon.BubbleRenderer == nullptr || icon.BubbleRenderer->Enabled();
}

bool UIMapMarkClearance::PadlockScreenRect(const Components::CAreaUnlock& lock,
                                           const Engine::Camera& camera, Engine::UIRect& rect) {
    const Engine::SpriteRenderer* padlock = Padlock(lock);
    // Unlike the bubble, the padlock is measured at its own full scale.
    return padlock != nullptr &&
           SpriteScreenRect(*padlock, padlock->GetTransform().LossyScale(), camera, rect);
}

bool UIMapMarkClearance::PadlockShown(const Components::CAreaUnlock& lock) {
    const Engine::SpriteRenderer* padlock = Padlock(lock);
    return padlock == nullptr || padlock->Enabled();
}

// Gathers the covers once, then judges the request icons and the region padlocks against that
// list. Marks are hidden by switching off their renderers, not their objects, so a hidden mark
// stays active, is measured again next frame and returns when the cover is gone. Without a main
// camera the marks stay as they are.
void UIMapMarkClearance::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr) {
        return;
    }
    // Kept between frames so a warm frame does not allocate.
    static std::vector<Engine::UIRect> covers;
    UIMapCover::CollectScreenRects(covers);
    // Shared by both loops: each overlap test runs only after the measuring call before it has
    // succeeded and filled the rectangle.
    Engine::UIRect rect;
    for (Components::CRequisitionIcon* icon : Components::CRequisitionIcon::GetAllComponents()) {
        if (!icon->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        // A pooled icon comes back shown or not as it left; every active one is judged anew.
        const bool shown =
            !RequestScreenRect(*icon, *camera, rect) || !UIMapCover::AnyOverlaps(covers, rect);
        SetShown(icon->BubbleRenderer, shown);
        // The icon follows the bubble's verdict and is not measured itself, so the two appear and
        // vanish together.
        SetShown(icon->IconRenderer, shown);
    }
    for (const Components::CRegion* region : Components::CRegion::GetAllComponents()) {
        const Components::CAreaUnlock* lock = region->AreaLock;
        // Regions without a lock, or whose lock object is absent or inactive, have no padlock on
        // view to judge.
        if (lock == nullptr || lock->LockedGO == nullptr || !lock->LockedGO->ActiveInHierarchy()) {
            continue;
        }
        const bool shown =
            !PadlockScreenRect(*lock, *camera, rect) || !UIMapCover::AnyOverlaps(covers, rect);
        SetShown(Padlock(*lock), shown);
    }
}

}  // namespace Veltra::UI
