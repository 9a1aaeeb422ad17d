// Start-up check: every required configuration must be present.
#include "game/app_managers/m_config.h"

namespace Veltra::AppManagers {

Engine::Task<> MConfig::ManagerInitialization() {
    bool failed = false;
    auto check = [&](bool present, const char* message) {
        if (!present) {
            LogError(message);
            failed = true;
        }
    };
    check(_configs.Dev != nullptr, "DevConfig is not stated");
    check(_configs.Core != nullptr, "CoreConfig is not stated");
    check(_configs.Camera != nullptr, "CameraConfig is not stated");
    check(_configs.Levels != nullptr, "LevelsConfig is not stated");
    check(_configs.Upgrades != nullptr, "UpgradesConfig is not stated");
    if (failed) {
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
    }
    co_return;
}

}  // namespace Veltra::AppManagers
