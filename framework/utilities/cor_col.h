// CorCol: timed per-frame routines (delays and 0..1 progress reports) to start on a script.
#pragma once

#include <functional>

#include "engine/core/animation_curve.h"
#include "engine/tasks/routine.h"
#include "framework/utilities/time_scale_type.h"

namespace Brimlet::Utilities {

class CorCol {
public:
    using ValueUpdate = std::function<void(float)>;
    using Completion = std::function<void()>;

    static Engine::Routine DelayAction(float delay, std::function<void()> action);
    static Engine::Routine Delay(float delay);
    static Engine::Routine Delay(float delay, TimeScaleType timeScale);

    // Reports a progress rising from 0 to 1 over `duration`; the last report is exactly 1.
    // Reports are not clamped, so the one before the final 1 may exceed 1.
    static Engine::Routine LerpValue01(float duration, ValueUpdate update,
                                       Completion completion = nullptr);
    static Engine::Routine LerpValue01(float duration, Engine::AnimationCurve curve,
                                       ValueUpdate update, Completion completion = nullptr);
    static Engine::Routine LerpValue01(float duration, TimeScaleType timeScale, ValueUpdate update,
                                       Completion completion = nullptr);
    // The only variant that accepts a zero duration: it reports the curve at 1 at once and
    // finishes without calling the completion.
    static Engine::Routine LerpValue01(float duration, Engine::AnimationCurve curve,
                                       TimeScaleType timeScale, ValueUpdate update,
                                       Completion completion = nullptr);
};

}  // namespace Brimlet::Utilities
