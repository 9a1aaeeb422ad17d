// LerpTask over CorCol's routine.
#include "framework/core/ui/ui_lerp.h"

#include <memory>

#include "engine/tasks/routine.h"
#include "engine/tasks/waits.h"
#include "framework/utilities/cor_col.h"

namespace Brimlet::Core::UI {
namespace {

// Outside the coroutine: GCC 12 mishandles temporaries of a conditional inside one.
Engine::RoutineHandle StartLerp(Engine::Behaviour& owner, float duration,
                                Utilities::TimeScaleType timeScale,
                                std::function<void(float)> update,
                                std::optional<Engine::AnimationCurve> curve,
                                std::shared_ptr<bool> done) {
    auto finish = [done = std::move(done)] { *done = true; };
    if (curve) {
        return Engine::StartRoutine(
            owner, Utilities::CorCol::LerpValue01(duration, *curve, timeScale, update, finish));
    }
    return Engine::StartRoutine(
        owner, Utilities::CorCol::LerpValue01(duration, timeScale, update, finish));
}

}  // namespace

Engine::Task<> LerpTask(Engine::Behaviour& owner, float duration,
                        Utilities::TimeScaleType timeScale, std::function<void(float)> update,
                        Engine::CancellationToken token,
                        std::optional<Engine::AnimationCurve> curve) {
    if (token.IsCancellationRequested()) {
        throw Engine::OperationCanceledError();
    }
    if (duration <= 0.0f) {
        // Nothing to spread over frames: the end value now, the end on the next frame.
        update(1.0f);
        co_await Engine::NextFrame(token);
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    Engine::RoutineHandle routine =
        StartLerp(owner, duration, timeScale, std::move(update), std::move(curve), done);
    // GCC 12 destroys coroutine locals twice when a handler rethrows, so the cancellation is
    // noted in the handler and thrown again outside it.
    bool canceled = false;
    try {
        // A plain pointer: the flag lives in this frame's `done` until the end.
        co_await Engine::WaitUntil([flag = done.get()] { return *flag; }, token);
    } catch (const Engine::OperationCanceledError&) {
        canceled = true;
    }
    if (canceled) {
        routine.Stop();
        throw Engine::OperationCanceledError();
    }
}

}  // namespace Brimlet::Core::UI
