// The configuration assets of a run, loaded from the assets folder and checked.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/configs/core_config.h"
#include "game/configs/curves_config.h"
#include "game/configs/dev_config.h"
#include "game/configs/levels_config.h"
#include "game/configs/notifications_config.h"
#include "game/configs/sounds_config.h"
#include "game/configs/upgrades_config.h"
#include "game/configs/vibrations_config.h"

namespace Veltra::Configs {

struct ConfigSet {
    std::shared_ptr<const DevConfig> Dev;
    std::shared_ptr<const CoreConfig> Core;
    std::shared_ptr<const CameraConfig> Camera;
    std::shared_ptr<const LevelsConfig> Levels;
    std::shared_ptr<const UpgradesConfig> Upgrades;
    std::shared_ptr<const CurvesConfig> Curves;
    std::shared_ptr<const NotificationsConfig> Notifications;
    std::shared_ptr<const SoundsConfig> Sounds;
    std::shared_ptr<const VibrationsConfig> Vibrations;
    // Why a configuration was left out, by its name ("CoreConfig"): its file, member and what
    // was expected, one line each.
    std::map<std::string, std::vector<std::string>> Problems;
};

// Reads <assets>/configs/<Name>.json for every configuration. A file that is missing, malformed
// or has a member of the wrong type, or whose values would break play, is reported in `errors`
// and in the set's `Problems` (file, member, what was expected) and left out of the set. The
// level interval is clamped into the level list as it is read.
ConfigSet LoadConfigSet(const std::filesystem::path& assetsFolder,
                        std::vector<std::string>& errors);

// Makes the loaded configurations findable as assets (the curve presets look there).
void RegisterAsAssets(const ConfigSet& configs);

}  // namespace Veltra::Configs
