// The main scene's UI: the UI manager on the root canvas, built from the game's UI configuration.
#pragma once

#include <filesystem>

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::Scenes {

// Registers the UI templates and adds the root canvas with its UI manager, configured from
// <assets>/ui/UIConfig.json; a bad file is logged and the scene goes without UI.
void AddMainSceneUI(const std::filesystem::path& assetsFolder, const Configs::CoreConfig* core);

}  // namespace Veltra::Scenes
