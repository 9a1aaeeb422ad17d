// The finish zone's one entry per registration.
#include "game/systems/kit/es_finish_zone.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/reactive/timers.h"
#include "engine/render3d/particle_system.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "game/app_core/events.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/pick_up_components.h"

namespace Veltra::Systems {

using Components::CFinishZone;

// Resets the zone at registration, then waits on its collider for the player. The first valid
// entry marks the zone, starts the fountains, raises WinConditionReached and sets a timer to end
// the fountains. Both the trigger subscription and the timer are held with the entity's
// disposables.
void ESFinishZone::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CFinishZone>();
}

void ESFinishZone::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CFinishZone& zone = *entity.EComponent<CFinishZone>();
    zone.Entered = false;
    for (Engine::ParticleSystem* fountain : zone.MoneyFountainsPS) {
        if (fountain != nullptr) {
            // Particles already in the air are cleared as well, so a zone registered again starts
            // empty.
            fountain->Stop(true, Engine::ParticleStopBehavior::StopEmittingAndClear);
        }
    }
    if (zone.ZoneCollider == nullptr) {
        ELogError("The finish zone has no zone collider", zone);
        return;
    }
    // A latch of this registration, separate from zone.Entered, so that changing the component's
    // field from elsewhere does not reopen the zone.
    auto entered = std::make_shared<bool>(false);
    AddToEntityDisposable(
        entity, zone.ZoneCollider->TriggerEnter().Subscribe([this, &zone, &entity,
                                                             entered](Engine::Collider* other) {
            // CPlayer is looked up on the object of the entering collider itself, and trigger
            // colliders do not count even on the player.
            if (*entered || other == nullptr || other->IsTrigger() ||
                other->GetGameObject().GetComponent<Components::CPlayer>() == nullptr) {
                return;
            }
            *entered = true;
            // Set before the event is raised, so that its listeners already find the zone entered.
            zone.Entered = true;
            for (Engine::ParticleSystem* fountain : zone.MoneyFountainsPS) {
                if (fountain != nullptr) {
                    fountain->Play(true);
                }
            }
            AppCore::Events::WinConditionReached().Execute();
            AddToEntityDisposable(entity, Engine::Timer(zone.FountainsDuration).Subscribe([&zone] {
                for (Engine::ParticleSystem* fountain : zone.MoneyFountainsPS) {
                    if (fountain != nullptr) {
                        // Only emission ends here; particles already out live their time.
                        fountain->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
                    }
                }
            }));
        }));
}

}  // namespace Veltra::Systems
