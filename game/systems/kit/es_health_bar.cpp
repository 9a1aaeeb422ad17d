// The health bar: hidden when full or empty, its fill the share of health left; placed over its
// character through the camera in every late update.
#include "game/systems/kit/es_health_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"
#include "game/utilities/drawn_position.h"

namespace Veltra::Systems {

using Components::CHealth;

// Splits the bar's work in two: a subscription to the health amount sets fill and visibility, and
// the late update places the bars that are showing. The camera comes in through SetCamera; while
// there is none, bars still fill and hide but are not moved.
void ESHealthBar::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CHealth>();
}

void ESHealthBar::SetCamera(Engine::Camera* camera) {
    _camera = camera;
}

void ESHealthBar::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CHealth& health = *entity.EComponent<CHealth>();
    if (health.ProgressBarImage == nullptr || health.ProgressBarObject == nullptr) {
        return;
    }
    AddToEntityDisposable(entity, health.CurrentHealthAmount.Subscribe([&health](const float& h) {
        if (h >= health.MaxHealth || h <= 0.0f) {
            health.ProgressBarImage->FillAmount = 1.0f;
            health.ProgressBarObject->SetActive(false);
            return;
        }
        health.ProgressBarObject->SetActive(true);
        // Here h is above zero and below MaxHealth, so the divisor is positive and the share lies
        // between 0 and 1: 30 of 120 fills 0.25.
        health.ProgressBarImage->FillAmount = h / health.MaxHealth;
    }));
}

void ESHealthBar::OnSystemLateUpdate() {
    const Engine::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        const CHealth& health = *entity->EComponent<CHealth>();
        // Hidden bars are skipped, so one that reappears gets its place in the next late update
        // that reaches it.
        if (health.ProgressBarObject == nullptr || !health.ProgressBarObject->ActiveSelf()) {
            continue;
        }
        auto* rect = health.ProgressBarObject->GetComponent<Engine::RectTransform>();
        const Engine::Transform* parent = health.ProgressBarObject->GetTransform().Parent();
        const auto* parentRect = parent != nullptr
                                     ? parent->GetGameObject().GetComponent<Engine::RectTransform>()
                                     : nullptr;
        if (rect == nullptr || parentRect == nullptr) {
            continue;
        }
        // Over the character as drawn, not at its physics pose up to a step ahead.
        const glm::vec3 world =
            Utilities::DrawnPosition(entity->GetGameObject()) + health.ProgressBarWorldOffset;
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        if (screen.z <= 0.0f) {
            continue;  // behind the camera: leave it where it was
        }
        const Engine::UIRect area = parentRect->ScreenRect();
        // The anchor point in screen pixels, from which the bar's position is measured. Only
        // AnchorMin is used, so the bar's anchors are expected to meet in one point.
        const glm::vec2 anchor = area.Min + rect->AnchorMin * area.Size();
        const float scale = rect->ScaleFactor();
        // Dividing by the scale turns pixels into the rect's own units. A parent starting at x =
        // 100 and 800 wide with an anchor of 0.5 puts the anchor at 500; a character at 700 with a
        // scale of 2 then gives 100. A scale of zero counts as 1 to avoid dividing by it.
        rect->AnchoredPosition = (glm::vec2(screen) - anchor) / (scale > 0.0f ? scale : 1.0f);
    }
}

}  // namespace Veltra::Systems
