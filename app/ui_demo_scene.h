// The UI demonstration scene: two windows, a popup and a window-dependent panel, switched by a
// cross-fade, all read from a UI configuration file.
#pragma once

#include <string>

namespace Veltra::App {

inline constexpr const char* kUIDemoScene = "UIDemo";

// Registers the scene under kUIDemoScene and the templates its configuration names; the
// configuration is read from <assetsDir>/ui/UIDemoConfig.json when the scene loads.
void RegisterUIDemoScene(const std::string& assetsDir);

}  // namespace Veltra::App
