// UIWindow: a full UI screen; one is current at a time, and it brings its accompanying panels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/ui/ui_entity.h"
#include "framework/core/ui/ui_entity_type.h"

namespace Brimlet::Core::UI {

class UIWindow : public UIEntity {
    ENGINE_TYPE(Brimlet::Core::UI::UIWindow, UIEntity)
public:
    // The panel classes shown with this window; the registered panel of each is used.
    const std::vector<UIEntityType>& AccompanyingPanels() const { return _accompanyingPanels; }
    template <class P>
    void AddAccompanyingPanel() {
        _accompanyingPanels.push_back(UIEntityType::Of<P>());
    }

    // Asks the manager to show this window under the transition with that key.
    Engine::Task<> ShowWithTransition(std::string transitionKey,
                                      std::function<Engine::Task<>()> taskToAwait = nullptr);

protected:
    UIWindow() = default;

private:
    std::vector<UIEntityType> _accompanyingPanels;
};

}  // namespace Brimlet::Core::UI
