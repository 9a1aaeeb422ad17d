// Stream helpers for UI elements.
#pragma once

#include "engine/reactive/observable.h"
#include "engine/ui/button.h"

namespace Brimlet::Core::Extensions {

struct IObservableExtension {
    // The button's next click only, then the stream completes.
    static Engine::Observable<Engine::Unit> OnFirstClickAsObservable(const Engine::Button& button) {
        return button.OnClickAsObservable().First();
    }
};

}  // namespace Brimlet::Core::Extensions
