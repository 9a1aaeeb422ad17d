// ESRequisitionIconBehaviour: a request icon pops up now and then, and shrinks away once its
// resource has arrived.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/animation_curve.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::AppManagers {
// Declares the system that animates request icons, with its timings and curves open to tuning.
// Each icon has one Cycle routine, held in _cycles, until its acquisition event replaces it with
// Shrink.
class MPool;
}
namespace Veltra::Components {
class CRequisitionIcon;
}

namespace Veltra::Systems {

class ESRequisitionIconBehaviour final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESRequisitionIconBehaviour, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    ESRequisitionIconBehaviour();

    // Seconds of idle pulsing per show; the pulse count is fixed, so a longer time means slower
    // pulses.
    float ShowTime = 10.0f;
    float HideTime = 20.0f;
    // Run forwards to appear and backwards to hide; Shrink uses the pair as weights with the axes
    // swapped.
    Engine::AnimationCurve AppearScaleCurveX;
    Engine::AnimationCurve AppearScaleCurveY;
    Engine::AnimationCurve IdleScaleCurve;

    // Lower bound of the random first wait, with HideTime as the upper one.
    static constexpr float kFirstShowMin = 2.0f;
    // Seconds for appearing, for hiding and for shrinking alike.
    static constexpr float kTransitionTime = 0.3f;

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;

private:
    Engine::Routine Cycle(Components::CRequisitionIcon& icon);
    Engine::Routine Shrink(Components::CRequisitionIcon& icon);

    AppManagers::MPool* _mPool = nullptr;
    bool _managersResolved = false;  // every manager above was found
    std::unordered_map<Components::CRequisitionIcon*, std::unique_ptr<Engine::SubscriptionBag>>
        _cycles;
};

}  // namespace Veltra::Systems
