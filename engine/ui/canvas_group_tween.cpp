// The alpha tween.
#include "engine/ui/canvas_group_tween.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas_group.h"

namespace Engine {
namespace {

// Fades a canvas group's alpha linearly, one step per frame, as a routine started on the group
// itself.
Routine Run(CanvasGroup& group, float to, float duration, bool unscaled,
            std::function<void()> onComplete) {
    const float from = group.Alpha;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame();
        elapsed += static_cast<float>(unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime());
        // Computed from the starting alpha each time, so steps do not build up error: from 1 to 0
        // over 0.5 s, 0.2 s elapsed gives 0.6.
        group.Alpha = from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f);
    }
    // Also covers a zero or negative duration, which skips the loop and its division.
    group.Alpha = to;
    if (onComplete) {
        onComplete();
    }
}

}  // namespace

RoutineHandle TweenAlpha(CanvasGroup& group, float to, float duration, bool unscaled,
                         std::function<void()> onComplete) {
    return StartRoutine(group, Run(group, to, duration, unscaled, std::move(onComplete)));
}

}  // namespace Engine
