// MVibrations: plays the configured device vibration for a game event, while the player's
// vibration setting is on; every UI button click vibrates.
#pragma once

#include <memory>

#include "engine/reactive/observable_value.h"
#include "framework/core/managers/manager.h"
#include "game/configs/vibrations_config.h"

namespace Veltra::AppManagers {

class MVibrations final : public Brimlet::Core::ManagersCore::Manager<MVibrations> {
    ENGINE_TYPE(Veltra::AppManagers::MVibrations, Brimlet::Core::ManagersCore::Manager<MVibrations>)
public:
    explicit MVibrations(std::shared_ptr<const Configs::VibrationsConfig> config,
                         bool enableLog = false)
        : _vibrationsConfig(std::move(config)), _enableLog(enableLog) {}

    Engine::ObservableValue<bool> VibrationsEnabled{false};

    void PlayVibration(Configs::VibrationsTypes vibrationType);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    std::shared_ptr<const Configs::VibrationsConfig> _vibrationsConfig;
    bool _enableLog = false;
    // Game time of the last plain default vibration; none yet reads as long ago.
    double _lastVibrationStartTime = -1.0;
};

// The entry any code may call without holding the manager.
class Vibrations {
public:
    static void PlayVibration(Configs::VibrationsTypes vibrationType);
};

}  // namespace Veltra::AppManagers
