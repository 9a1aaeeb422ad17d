// LerpTask: a 0..1 progress routine on a behaviour, awaitable and cancellable.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/animation_curve.h"
#include "engine/core/component.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "framework/utilities/time_scale_type.h"

namespace Brimlet::Core::UI {

// Runs CorCol::LerpValue01 on `owner` and completes when it has applied its final 1. A cancelled
// token stops the updates at once and ends the task with cancellation.
Engine::Task<> LerpTask(Engine::Behaviour& owner, float duration,
                        Utilities::TimeScaleType timeScale, std::function<void(float)> update,
                        Engine::CancellationToken token = {},
                        std::optional<Engine::AnimationCurve> curve = std::nullopt);

}  // namespace Brimlet::Core::UI
