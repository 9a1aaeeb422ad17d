// Events: the global round signals that tie rounds to the rest of the game.
#pragma once

#include "engine/reactive/signal.h"

namespace Veltra::AppCore {

struct Events {
    // Created on first use; a new run of the application gets new ones.
    static Engine::Signal<>& RoundStarted();
    static Engine::Signal<bool>& RoundFinished();  // true: a victory
    static Engine::Signal<>& WinConditionReached();
    static Engine::Signal<>& LoseConditionReached();
};

}  // namespace Veltra::AppCore
