// LerpTask over CorCol's routine.
#include "framework/core/ui/ui_lerp.h"

#include <memory>

#include "engine/tasks/routine.h"
#include "engine/tasks/waits.h"
#include "framework/utilities/cor_col.h"

namespace Brimlet::Core::UI {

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
    auto finish = [done] { *done = true; };
    Engine::RoutineHandle routine =
        curve ? Engine::StartRoutine(owner, Utilities::CorCol::LerpValue01(
                                                duration, *curve, timeScale, update, finish))
              : Engine::StartRoutine(
                    owner, Utilities::CorCol::LerpValue01(duration, timeScale, update, finish));
    try {
        co_await Engine::WaitUntil([done] { return *done; }, token);
    } catch (const Engine::OperationCanceledError&) {
        routine.Stop();
        throw;
    }
}

}  // namespace Brimlet::Core::UI
