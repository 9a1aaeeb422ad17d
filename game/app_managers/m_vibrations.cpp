// Vibrations: the setting binding, the button-click hook and the choice of preset or plain rumble.
#include "game/app_managers/m_vibrations.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/services/haptics.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_data.h"

namespace Veltra::AppManagers {
namespace {

// Plays a vibration by event type when the setting is on and the type has parameters. Devices with
// rich haptics get the preset; others get a custom duration and strength, or the default rumble
// below, limited by a minimum interval. Initialization mirrors the stored setting into
// VibrationsEnabled and hooks UI button clicks, and the static Vibrations entry forwards to the
// registered manager.
constexpr int kDefaultDurationMs = 25;
constexpr int kDefaultAmplitude = 100;
// A plain default rumble never starts twice within this much game time.
constexpr double kMinDefaultInterval = 0.011;

}  // namespace

Engine::Task<> MVibrations::ManagerInitialization() {
    using Brimlet::Core::ManagersCore::Managers;
    // Checked before anything is bound, because PlayVibration uses the configuration without
    // testing it.
    if (_vibrationsConfig == nullptr) {
        LogError("VibrationsConfig is not stated");
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    MData* data = co_await Managers::ResolveAsync<MData>();
    // Without the data manager the setting keeps its initial false, so PlayVibration returns early
    // until something else sets it.
    if (data != nullptr) {
        LifetimeDisposables.Add(data->VibrationEnabled.Subscribe(
            [this](const bool& enabled) { VibrationsEnabled.SetValue(enabled); }));
    }
    auto* ui = co_await Managers::ResolveAsync<Brimlet::Core::UI::Manager::UIManager>();
    if (ui != nullptr) {
        LifetimeDisposables.Add(ui->UiButtonClicked.Subscribe(
            [this] { PlayVibration(Configs::VibrationsTypes::UIButtonClick); }));
    }
}

void MVibrations::PlayVibration(Configs::VibrationsTypes vibrationType) {
    if (!VibrationsEnabled.Value()) {
        return;
    }
    const Configs::VibrationParameters* parameters =
        _vibrationsConfig->Vibrations.TryGet(vibrationType);
    if (parameters == nullptr) {
        LogError(std::string(Configs::ToString(vibrationType)) + " vibration is missing");
        return;
    }
    if (Engine::Haptics::IsRichSupported()) {
        Engine::Haptics::PlayPreset(parameters->HapticType);
    } else {
        const double now = Engine::Time::TimeSinceStart();
        // Custom parameters skip the interval check; it holds back only the default rumble.
        if (parameters->UseCustom) {
            Engine::Haptics::Vibrate(parameters->Duration, parameters->Strength);
        } else if (_lastVibrationStartTime < 0.0 ||
                   now - _lastVibrationStartTime > kMinDefaultInterval) {
            // A negative stored time means nothing has played yet, so the first default rumble
            // passes even at time zero.
            Engine::Haptics::Vibrate(kDefaultDurationMs, kDefaultAmplitude);
        }
        _lastVibrationStartTime = now;
    }
    if (_enableLog) {
        Log("Played " + std::string(Configs::ToString(vibrationType)) + " vibration");
    }
}

void Vibrations::PlayVibration(Configs::VibrationsTypes vibrationType) {
    MVibrations* manager = Brimlet::Core::ManagersCore::Managers::Resolve<MVibrations>();
    // A call made before the manager is registered is logged and dropped, not queued for later.
    if (manager == nullptr) {
        Engine::Log::Error(
            "[MVibration]: Action failed. Vibration Manager is not initialized yet.");
        return;
    }
    manager->PlayVibration(vibrationType);
}

}  // namespace Veltra::AppManagers
