// The main scene: managers, the pool, the camera and the start continent, put together in code.
#pragma once

#include <filesystem>

namespace Engine {
class Scene;
}

namespace Veltra::Scenes {

inline constexpr const char* kMainSceneName = "MainScene";

// Registers the main scene, the loader scene that leads to it, and the game's templates. Content
// comes from `assetsFolder` (configs/*.json, maps/start_continent.json); bad content is logged with
// file and member and the parts that depend on it stay out.
void RegisterMainScene(const std::filesystem::path& assetsFolder);
// Puts the main scene's objects into `scene`; for scenes that add to it.
void BuildMainScene(Engine::Scene& scene, const std::filesystem::path& assetsFolder);

}  // namespace Veltra::Scenes
