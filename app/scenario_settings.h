// The back key as a scenario step, and the settings and audio members of the dumps.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/scenario_launch.h"

namespace Veltra::App {

// {"key": "back"}: the back key (Escape, a phone's Back) pressed once. False when the step is
// of another kind; throws std::invalid_argument (prefixed by `where`) when it is malformed.
bool ParseKeyStep(const std::string& kind, const nlohmann::ordered_json& arg,
                  const std::string& where, LaunchStep& step);
// Feeds the key into the frame's input.
void PressKey(const LaunchStep& step);

// "settings": {"shown", "sound", "music", "vibration"} (the stored switches) and "audio":
// {"device", "musicPlaying", "played": [{"sound", "time", "outputFrame"}, ...]}, the last sounds
// started, oldest first, with game time and the output position they started at.
void AddSettingsState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
