// Reading the back-key step and writing the settings and audio members.
#include "app/scenario_settings.h"

#include <stdexcept>

#include "engine/input/input.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_sounds.h"
#include "game/ui/windows/ui_w_settings.h"

namespace Veltra::App {

using Brimlet::Core::ManagersCore::Managers;
using nlohmann::ordered_json;

// Turns the back-key step into a launch step, feeds the key to the input, and copies the stored
// switches and started sounds into a dump. ParseKeyStep only fills the step; the press happens
// when PressKey is called, which can ignore its argument because parsing accepts one key. The
// state writer resolves its managers on each call.
bool ParseKeyStep(const std::string& kind, const ordered_json& arg, const std::string& where,
                  LaunchStep& step) {
    if (kind != "key") {
        return false;
    }
    if (!arg.is_string() || arg.get<std::string>() != "back") {
        throw std::invalid_argument(where + "key takes \"back\"");
    }
    step = {"key", "back", 0.0};
    return true;
}

void PressKey(const LaunchStep&) {
    Engine::Input::FeedBackKey();
}

// The two members are decided separately: a missing data manager makes only the settings null, and
// a missing sound manager only the audio.
void AddSettingsState(ordered_json& state) {
    auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    auto* settings = ui != nullptr ? ui->ResolveUIEntity<UI::UIWSettings>() : nullptr;
    auto* data = Managers::Resolve<AppManagers::MData>();
    if (data == nullptr) {
        state["settings"] = nullptr;
    } else {
        // Without a UI manager or settings window, "shown" is false and the switches are still
        // reported.
        state["settings"] = {{"shown", settings != nullptr && settings->IsOpen().Value()},
                             {"sound", data->SoundEnabled.Value()},
                             {"music", data->MusicEnabled.Value()},
                             {"vibration", data->VibrationEnabled.Value()}};
    }
    auto* sounds = Managers::Resolve<AppManagers::MSounds>();
    if (sounds == nullptr) {
        state["audio"] = nullptr;
        return;
    }
    // Starts as an array so that no sounds gives [] and not null.
    ordered_json played = ordered_json::array();
    for (size_t i = 0; i < sounds->PlayedCount(); ++i) {
        const auto& p = sounds->Played(i);
        played.push_back({{"sound", Configs::ToString(p.Sound)},
                          {"time", p.Time},
                          {"outputFrame", p.OutputFrame}});
    }
    state["audio"] = {{"device", sounds->DeviceOpen()},
                      {"musicPlaying", sounds->MusicPlaying()},
                      {"played", std::move(played)}};
}

}  // namespace Veltra::App
