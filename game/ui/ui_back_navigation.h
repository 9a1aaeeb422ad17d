// UIBackNavigation: the back key (a phone's Back, Escape on a keyboard) closes what is on top:
// first the map popup shown last (city or cost), then the settings window. With neither open
// it does nothing.
#pragma once

#include "framework/utilities/mb_with_log.h"

namespace Veltra::UI {

class UIBackNavigation final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIBackNavigation, Brimlet::Utilities::MBWithLog)
public:
    // One step back; true when something was closed.
    static bool GoBack();

protected:
    void Update() override;
};

}  // namespace Veltra::UI
