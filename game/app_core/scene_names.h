// The names of the game's scenes, for code that switches between them.
#pragma once

namespace Veltra::AppCore {

inline constexpr const char* kMapSceneName = "MainScene";
inline constexpr const char* kKitArenaSceneName = "KitArena";

}  // namespace Veltra::AppCore
