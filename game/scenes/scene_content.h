// The content every playing scene loads first: configurations, curves and pooled templates.
#pragma once

#include <filesystem>

#include "game/configs/config_set.h"

namespace Veltra::Scenes {

// Loads the configurations from `assets` and registers them, the curves and the game's templates.
// Every problem reaches the terminal whatever the log's switch, and content that did not load
// fails the run, so nothing is played (and so nothing stored) on it.
Configs::ConfigSet LoadSceneContent(const std::filesystem::path& assets);

}  // namespace Veltra::Scenes
