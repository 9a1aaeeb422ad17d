// Start-up check: every required configuration must be present; a refused one says why.
#include "game/app_managers/m_config.h"

namespace Veltra::AppManagers {

Engine::Task<> MConfig::ManagerInitialization() {
    bool failed = false;
    auto check = [&](bool present, const std::string& name) {
        if (present) {
            return;
        }
        // A file that was there but refused says why first.
        if (auto it = _configs.Problems.find(name); it != _configs.Problems.end()) {
            for (const std::string& problem : it->second) {
                LogError(problem);
            }
        }
        LogError(name + " is not stated");
        failed = true;
    };
    check(_configs.Dev != nullptr, "DevConfig");
    check(_configs.Core != nullptr, "CoreConfig");
    check(_configs.Camera != nullptr, "CameraConfig");
    check(_configs.Levels != nullptr, "LevelsConfig");
    check(_configs.Upgrades != nullptr, "UpgradesConfig");
    if (failed) {
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
    }
    co_return;
}

}  // namespace Veltra::AppManagers
