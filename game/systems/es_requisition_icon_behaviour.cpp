// The icon's show and hide cycle and its shrink on acquisition, as routines on the system.
#include "game/systems/es_requisition_icon_behaviour.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tasks/waits.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_pool.h"
#include "game/components/map_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CRequisitionIcon;

namespace {
// Runs the pop-up animation of each request icon as a routine and swaps it for a final shrink when
// the resource arrives. OnEntityRegistered hides the icon, keeps a subscription bag for it in
// _cycles and starts Cycle inside that bag. The acquisition event clears the bag, which stops
// Cycle, before Shrink starts, so the two never write the same transform's scale together. Shrink
// ends by handing the icon to _mPool. Entities are handled once OnSystemEnable has resolved the
// pool.
float PingPong01(float v) {
    // Triangle wave with period 2: v = 0 gives 0, 0.5 gives 0.5, 1 gives 1, 1.5 gives 0.5 and 2 is
    // back at 0.
    return 1.0f - std::abs(std::fmod(v, 2.0f) - 1.0f);
}

Engine::Subscription StopOnDispose(Engine::RoutineHandle handle) {
    return Engine::Subscription::FromAction([handle]() mutable { handle.Stop(); });
}
}  // namespace

// Both appear curves overshoot before settling at 1, X to 1.2 at t = 0.6 and Y to 1.15 at t =
// 0.75, so the icon bulges sideways first and upwards just after.
ESRequisitionIconBehaviour::ESRequisitionIconBehaviour()
    : AppearScaleCurveX(std::vector<Engine::Keyframe>{
          {0.0f, 0.0f, 0.0f, 0.0f}, {0.6f, 1.2f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}),
      AppearScaleCurveY(std::vector<Engine::Keyframe>{
          {0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 1.15f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}),
      IdleScaleCurve(Engine::AnimationCurve::EaseInOut(0.0f, 0.94f, 1.0f, 1.06f)) {}

void ESRequisitionIconBehaviour::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CRequisitionIcon>();
}

Engine::Task<> ESRequisitionIconBehaviour::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mPool);
}

void ESRequisitionIconBehaviour::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CRequisitionIcon& icon = *entity.EComponent<CRequisitionIcon>();
    if (icon.ParentTransform == nullptr) {
        ELogError("The request icon has no parent transform to scale", icon);
        return;
    }
    // Cycle begins with a wait, and without this the icon would stand there at its spawned size
    // until the first show.
    icon.ParentTransform->SetLocalScale(glm::vec3(0.0f));
    auto& bag = *(_cycles[&icon] = std::make_unique<Engine::SubscriptionBag>());
    // The key is a raw pointer, so the entry must not outlive the entity.
    AddToEntityDisposable(
        entity, Engine::Subscription::FromAction([this, &icon] { _cycles.erase(&icon); }));
    bag.Add(StopOnDispose(Engine::StartRoutine(*this, Cycle(icon))));
    AddToEntityDisposable(entity, icon.OnResourceAcquired.Subscribe([this, &icon, &entity] {
        if (auto it = _cycles.find(&icon); it != _cycles.end()) {
            it->second->Clear();
        }
        AddToEntityDisposable(entity, StopOnDispose(Engine::StartRoutine(*this, Shrink(icon))));
    }));
}

// Loops without end; it stops when its handle is stopped through the icon's bag.
Engine::Routine ESRequisitionIconBehaviour::Cycle(CRequisitionIcon& icon) {
    Engine::Transform& scaled = *icon.ParentTransform;
    auto setScale = [&scaled](float x, float y) {
        scaled.SetLocalScale({x, y, scaled.LocalScale().z});
    };
    // The random first wait, 2 to 20 seconds by default, keeps icons spawned together from popping
    // up in step.
    co_await Engine::Delay(Engine::Random::Range(kFirstShowMin, HideTime));
    while (true) {
        for (float t = 0.0f; t < 1.0f;) {
            co_await Engine::NextFrame();
            // Clamped so that the last step evaluates the curves at exactly 1, however long the
            // frame was.
            t = std::min(1.0f, t + static_cast<float>(Engine::Time::DeltaTime()) / kTransitionTime);
            setScale(AppearScaleCurveX.Evaluate(t), AppearScaleCurveY.Evaluate(t));
        }
        for (float t = 0.0f; t < 1.0f;) {
            co_await Engine::NextFrame();
            t = std::min(1.0f, t + static_cast<float>(Engine::Time::DeltaTime()) / ShowTime);
            // Five pulses per show: s runs 0 to 1 and back for every 0.2 of t. At t = 0.1, s is 1,
            // so X is 1.06 while Y is 0.94; the axes always move in opposite directions.
            const float s = PingPong01(10.0f * t);
            setScale(IdleScaleCurve.Evaluate(s), IdleScaleCurve.Evaluate(1.0f - s));
        }
        for (float t = 0.0f; t < 1.0f;) {
            co_await Engine::NextFrame();
            t = std::min(1.0f, t + static_cast<float>(Engine::Time::DeltaTime()) / kTransitionTime);
            // The appear curves read backwards, so the icon swells once more before it vanishes.
            setScale(AppearScaleCurveX.Evaluate(1.0f - t), AppearScaleCurveY.Evaluate(1.0f - t));
        }
        co_await Engine::Delay(HideTime);
    }
}

Engine::Routine ESRequisitionIconBehaviour::Shrink(CRequisitionIcon& icon) {
    Engine::Transform& scaled = *icon.ParentTransform;
    // Cycle may have been stopped at any point, so the shrink starts from whatever scale it left.
    const glm::vec3 from = scaled.LocalScale();
    for (float t = 0.0f; t < 1.0f;) {
        co_await Engine::NextFrame();
        t = std::min(1.0f, t + static_cast<float>(Engine::Time::DeltaTime()) / kTransitionTime);
        // The curves overshoot 1, and an unclamped weight of 1.15 would turn a scale of 1 into
        // -0.15, mirroring the icon.
        scaled.SetLocalScale(
            {glm::mix(from.x, 0.0f, std::clamp(AppearScaleCurveY.Evaluate(t), 0.0f, 1.0f)),
             glm::mix(from.y, 0.0f, std::clamp(AppearScaleCurveX.Evaluate(t), 0.0f, 1.0f)),
             from.z});
    }
    // Must stay the last step, since the icon belongs to the pool from here on.
    _mPool->Despawn(icon);
}

}  // namespace Veltra::Systems
