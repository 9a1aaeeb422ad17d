// The four round signals; each run of the application starts with fresh ones.
#include "game/app_core/events.h"

#include "engine/core/per_run.h"

namespace Veltra::AppCore {
namespace {
Engine::PerRun<Engine::Signal<>> s_roundStarted;
Engine::PerRun<Engine::Signal<bool>> s_roundFinished;
Engine::PerRun<Engine::Signal<>> s_win;
Engine::PerRun<Engine::Signal<>> s_lose;
}  // namespace

Engine::Signal<>& Events::RoundStarted() {
    return s_roundStarted.Get();
}

Engine::Signal<bool>& Events::RoundFinished() {
    return s_roundFinished.Get();
}

Engine::Signal<>& Events::WinConditionReached() {
    return s_win.Get();
}

Engine::Signal<>& Events::LoseConditionReached() {
    return s_lose.Get();
}

}  // namespace Veltra::AppCore
