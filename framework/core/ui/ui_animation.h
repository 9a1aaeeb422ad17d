// UIAnimation: the base of animations a UI entity plays when it is shown or hidden.
#pragma once

#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Core::UI {

// Every operation does nothing by default; concrete animations record their target's default
// state in OnCreation and restore it in ResetDefaultState.
class UIAnimation : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::UI::UIAnimation, Utilities::MBWithLog)
public:
    virtual Engine::Task<> OnCreation() { co_return; }
    // Puts the target into the animation's start state; called right before every play.
    virtual void BeforeStart() {}
    virtual void ResetDefaultState() {}
    // Ends with cancellation when `ct` is cancelled.
    virtual Engine::Task<> Play(Engine::CancellationToken ct) {
        (void)ct;
        co_return;
    }
};

}  // namespace Brimlet::Core::UI
