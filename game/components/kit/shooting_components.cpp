// The combat components' own resets.
#include "game/components/kit/shooting_components.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render3d/particle_system.h"
#include "engine/render3d/trail_renderer.h"

namespace Veltra::Components {

// Fills in what combat components lack at creation and restores bullets and health on every
// enable, so an object that is switched off and on again starts fresh.
void CTargeting::OnComponentCreation() {
    if (TargetGroupsIndexes == nullptr) {
        TargetGroupsIndexes = std::make_shared<std::vector<int32_t>>();
    }
    // Group 0 is also a target's default group. The list is filled in place, so whoever shares the
    // pointer sees the entry.
    if (TargetGroupsIndexes->empty()) {
        TargetGroupsIndexes->push_back(0);
    }
}

void CBullet::SetUpForEditor() {
    if (HitCollider == nullptr) {
        HitCollider = GetComponent<Engine::Collider>();
    }
    if (RB == nullptr) {
        RB = GetComponent<Engine::Rigidbody>();
    }
    if (HitCollider != nullptr) {
        HitCollider->SetIsTrigger(true);
    }
    if (RB != nullptr) {
        RB->SetUseGravity(false);
    }
}

void CBullet::OnComponentCreation() {
    if (HitCollider == nullptr) {
        HitCollider = GetComponent<Engine::Collider>();
    }
    if (RB == nullptr) {
        RB = GetComponent<Engine::Rigidbody>();
    }
}

// Undoes what a previous flight may have switched off. The trail is cleared before it emits again,
// or old points would join up with the new position.
void CBullet::OnComponentEnable() {
    if (VisualEffectTrail != nullptr) {
        VisualEffectTrail->Clear();
        VisualEffectTrail->Emitting = true;
    }
    if (HitCollider != nullptr) {
        HitCollider->SetEnabled(true);
    }
    if (ViewPart != nullptr) {
        ViewPart->SetActive(true);
    }
}

// Each enable refills health to the current MaxHealth, so damage does not outlast a disable.
void CHealth::OnComponentEnable() {
    CurrentHealthAmount.SetValue(MaxHealth);
}

}  // namespace Veltra::Components
