// The loader scene: the loading screen shown while the main scene starts.
#pragma once

#include <string_view>

namespace Veltra::Scenes {

inline constexpr const char* kLoaderSceneName = "Loader";

void RegisterLoaderScene();

// The scene to load first for the one asked for: the main scene is reached through the loader.
std::string_view FirstSceneFor(std::string_view requested);

}  // namespace Veltra::Scenes
