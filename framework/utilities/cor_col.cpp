// The timed routines: one step per frame or per physics step, progress by the step's time.
#include "framework/utilities/cor_col.h"

#include <optional>

#include "engine/core/time.h"
#include "engine/tasks/waits.h"

namespace Brimlet::Utilities {
namespace {

// Runs delays and progress reports as coroutines that add step time divided by total time to a
// progress value until it reaches 1. The public CorCol methods only choose the time base, curve
// and callbacks; DelayIn and Lerp hold the loops. StepTime and NextStep must agree on the time
// base, so that each wait matches the time that was added.
float StepTime(TimeScaleType type) {
    switch (type) {
        case TimeScaleType::NORMAL:
            return static_cast<float>(Engine::Time::DeltaTime());
        case TimeScaleType::UNSCALED:
            return static_cast<float>(Engine::Time::UnscaledDeltaTime());
        case TimeScaleType::FIXED:
            return static_cast<float>(Engine::Time::FixedDeltaTime());
        case TimeScaleType::FIXED_UNSCALED:
            return static_cast<float>(Engine::Time::FixedUnscaledDeltaTime());
    }
    // Reached only by a value outside the enum; progress then stands still.
    return 0.0f;
}

Engine::Yield NextStep(TimeScaleType type) {
    // Both fixed kinds wait for the physics step; waiting per frame would add physics time at the
    // frame rate.
    const bool fixed = type == TimeScaleType::FIXED || type == TimeScaleType::FIXED_UNSCALED;
    return Engine::Yield(fixed ? Engine::LoopTiming::FixedUpdate : Engine::LoopTiming::Update);
}

Engine::Routine DelayIn(float delay, TimeScaleType type, std::function<void()> action) {
    float t = delay > 0.0f ? 0.0f : 1.0f;  // see Lerp
    while (true) {
        // Tested before any wait, so a delay of zero or less runs the action without yielding.
        // With a delay of 1 and steps of 0.25, the action runs after the fourth wait.
        if (t >= 1.0f) {
            if (action) {
                action();
            }
            co_return;
        }
        t += StepTime(type) / delay;
        co_await NextStep(type);
    }
}

Engine::Routine Lerp(float duration, std::optional<Engine::AnimationCurve> curve,
                     TimeScaleType type, CorCol::ValueUpdate update,
                     CorCol::Completion completion) {
    // Without a positive duration the progress would divide by zero and never settle: such a
    // routine is complete at once.
    float t = duration > 0.0f ? 0.0f : 1.0f;
    while (true) {
        if (t >= 1.0f) {
            // The closing report is the literal 1, not the curve's value there. With duration 0.5
            // and steps of 0.2, a routine without a curve reports about 0.4, 0.8 and 1.2, then 1
            // after one more wait. The update is called unchecked, so it must not be empty; the
            // completion may be.
            update(1.0f);
            if (completion) {
                completion();
            }
            co_return;
        }
        t += StepTime(type) / duration;
        update(curve ? curve->Evaluate(t) : t);
        co_await NextStep(type);
    }
}

}  // namespace

Engine::Routine CorCol::DelayAction(float delay, std::function<void()> action) {
    return DelayIn(delay, TimeScaleType::NORMAL, std::move(action));
}

Engine::Routine CorCol::Delay(float delay) {
    return DelayIn(delay, TimeScaleType::NORMAL, {});
}

Engine::Routine CorCol::Delay(float delay, TimeScaleType timeScale) {
    return DelayIn(delay, timeScale, {});
}

Engine::Routine CorCol::LerpValue01(float duration, ValueUpdate update, Completion completion) {
    return Lerp(duration, std::nullopt, TimeScaleType::NORMAL, std::move(update),
                std::move(completion));
}

Engine::Routine CorCol::LerpValue01(float duration, Engine::AnimationCurve curve,
                                    ValueUpdate update, Completion completion) {
    return Lerp(duration, std::move(curve), TimeScaleType::NORMAL, std::move(update),
                std::move(completion));
}

Engine::Routine CorCol::LerpValue01(float duration, TimeScaleType timeScale, ValueUpdate update,
                                    Completion completion) {
    return Lerp(duration, std::nullopt, timeScale, std::move(update), std::move(completion));
}

Engine::Routine CorCol::LerpValue01(float duration, Engine::AnimationCurve curve,
                                    TimeScaleType timeScale, ValueUpdate update,
                                    Completion completion) {
    if (duration == 0.0f) {
        // The curve and callback are passed as parameters, which the coroutine frame keeps.
        // Captures would live in the temporary lambda, which is gone once this return finishes.
        return [](Engine::AnimationCurve c, ValueUpdate u) -> Engine::Routine {
            u(c.Evaluate(1.0f));
            co_return;
        }(std::move(curve), std::move(update));
    }
    return Lerp(duration, std::move(curve), timeScale, std::move(update), std::move(completion));
}

}  // namespace Brimlet::Utilities
