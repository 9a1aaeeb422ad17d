// Pick-up and finish zone defaults.
#include "game/components/kit/pick_up_components.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace Veltra::Components {

// Gives pick-ups and finish zones the collider on their own object at creation, unless one is
// already set; with none there, the pointer stays null.
void CPickUpItem::OnComponentCreation() {
    if (ActivationCollider == nullptr) {
        ActivationCollider = GetGameObject().GetComponent<Engine::Collider>();
    }
}

void CFinishZone::OnComponentCreation() {
    if (ZoneCollider == nullptr) {
        ZoneCollider = GetGameObject().GetComponent<Engine::Collider>();
    }
}

}  // namespace Veltra::Components
