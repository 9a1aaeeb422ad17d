// The pull's arc: up to the top over the first half, down onto the target over the second.
#include "game/utilities/pull_to.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tasks/waits.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::Utilities {
namespace {
// Height and ground position are worked out separately each frame: the height by two straight
// ramps through this clamped blend, x and z by an easing curve towards wherever the target now is.
float Lerp01(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

Engine::Routine PullTo(Engine::Transform& sourceT, Engine::Transform& targetT, float duration,
                       float height, float heightOffset) {
    // Either object may be destroyed between frames, so the loop asks these references again after
    // every wait and never touches the parameters.
    const Engine::Ref<Engine::Transform> source(sourceT);
    const Engine::Ref<Engine::Transform> target(targetT);
    const double t0 = Engine::Time::TimeSinceStart();
    const glm::vec3 s = sourceT.Position();
    // A target at y 1 with offset 0.5 and height 2 ends the arc at 1.5 and tops it at 3.5.
    const float yEnd = targetT.Position().y + heightOffset;
    const float yTop = yEnd + height;
    const Engine::AnimationCurve* curve = AnimationCurves::Curves::SlowIn();
    co_await Engine::NextFrame();
    while (true) {
        Engine::Transform* from = source.Get();
        Engine::Transform* to = target.Get();
        if (from == nullptr || to == nullptr) {
            co_return;
        }
        // A zero duration lands at once.
        const float t = duration > 0.0f
                            ? static_cast<float>((Engine::Time::TimeSinceStart() - t0) / duration)
                            : 2.0f;
        // From 0 to a top of 3.5, t = 0.25 gives 1.75.
        const float y =
            t < 0.5f ? Lerp01(s.y, yTop, 2.0f * t) : Lerp01(yTop, yEnd, 2.0f * t - 1.0f);
        const float k = std::clamp(curve != nullptr ? curve->Evaluate(t) : t, 0.0f, 1.0f);
        const glm::vec3 end = to->Position();
        from->SetPosition({s.x + (end.x - s.x) * k, y, s.z + (end.z - s.z) * k});
        // Tested after the move, so the last step is made with t past 1.
        if (t > 1.0f) {
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Veltra::Utilities
