// Health falls by damage, rises by healing up to the maximum, and reports every blow at zero.
#include "game/systems/kit/es_health.h"

#include <algorithm>

#include "engine/core/time.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CHealth;

// Applies damage and heal requests to a CHealth through two handlers held with the entity's
// disposables.
void ESHealth::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CHealth>();
}

void ESHealth::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CHealth& health = *entity.EComponent<CHealth>();
    AddToEntityDisposable(entity, health.TakeDamage.Subscribe([&health](const float& damage) {
        const auto now = static_cast<float>(Engine::Time::TimeSinceStart());
        // A blow inside the window is dropped and does not extend it: with a window of 0.5 and a
        // hit at 10.0, one at 10.25 is ignored and one at 10.5 counts. Zero turns the window off.
        if (health.InvulnerabilityAfterDamageTaken > 0.0f &&
            now - health.LastDamageTime < health.InvulnerabilityAfterDamageTaken) {
            return;
        }
        health.CurrentHealthAmount.SetValue(health.CurrentHealthAmount.Value() - damage);
        health.LastDamageTime = now;
        // The amount is not held at zero: 10 less 25 leaves -15, and healing counts up from there.
        if (health.CurrentHealthAmount.Value() <= 0.0f) {
            health.Died.Execute();
        }
    }));
    AddToEntityDisposable(entity, health.Heal.Subscribe([&health](const float& amount) {
        health.CurrentHealthAmount.SetValue(
            std::min(health.CurrentHealthAmount.Value() + amount, health.MaxHealth));
    }));
}

}  // namespace Veltra::Systems
