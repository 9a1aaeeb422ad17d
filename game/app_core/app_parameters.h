// AppParameters: the application switches set in the main scene, published for start-up.
#pragma once

#include "framework/utilities/mb_with_log.h"

namespace Veltra::AppCore {

class AppParameters final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::AppCore::AppParameters, Brimlet::Utilities::MBWithLog)
public:
    AppParameters(bool loadLevelInMenu, bool disableMultitouch)
        : _loadLevelInMenu(loadLevelInMenu), _disableMultitouch(disableMultitouch) {}

    // Copies of the scene's switches, set when the object is created.
    static bool LoadLevelInMenu() { return s_loadLevelInMenu; }
    static bool DisableMultitouch() { return s_disableMultitouch; }

protected:
    void Awake() override {
        s_loadLevelInMenu = _loadLevelInMenu;
        s_disableMultitouch = _disableMultitouch;
    }

private:
    bool _loadLevelInMenu;
    bool _disableMultitouch;
    static inline bool s_loadLevelInMenu = false;
    static inline bool s_disableMultitouch = false;
};

}  // namespace Veltra::AppCore
