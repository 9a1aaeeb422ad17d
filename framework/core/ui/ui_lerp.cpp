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
    if (duration <= 0.0f || !owner.IsActiveAndEnabled()) {
        // Nothing to spread over frames, or nothing to run the routine on: the end value now,
        // the end on the next frame. Awaiting a routine that cannot start would never end.
        update(1.0f);
        co_await Engine::NextFrame(token);
        co_return;
    }
    // Shared with the routine: when the owner is disabled the routine ends without its final
    // step, and the end value is applied from here instead.
    auto shared = std::make_shared<std::function<void(float)>>(std::move(update));
    auto done = std::make_shared<bool>(false);
    Engine::RoutineHandle routine = StartLerp(
        owner, duration, timeScale, [shared](float p) { (*shared)(p); }, std::move(curve), done);
    const Engine::Ref<Engine::Behaviour> alive(owner);
    // GCC 12 destroys coroutine locals twice when a handler rethrows, so the cancellation is
    // noted in the handler and thrown again outside it.
    bool canceled = false;
    try {
        // Plain pointers: the flag and the handle live in this frame until the end.
        co_await Engine::WaitUntil(
            [flag = done.get(), handle = &routine] { return *flag || !handle->IsRunning(); },
            token);
    } catch (const Engine::OperationCanceledError&) {
        canceled = true;
    }
    if (canceled) {
        routine.Stop();
        throw Engine::OperationCanceledError();
    }
    if (!*done && alive) {
        (*shared)(1.0f);
    }
}

}  // namespace Brimlet::Core::UI
