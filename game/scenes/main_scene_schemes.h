// The colour-scheme part of the main scene: the map's shared materials, the sea as the sky, the
// scheme manager and the systems of scheme-bound pictures.
#pragma once

#include <filesystem>

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::Scenes {

void AddColorSchemes(Engine::Scene& scene, Engine::GameObject& managers,
                     Engine::GameObject& systems, const std::filesystem::path& assets,
                     const Configs::CoreConfig* core);

}  // namespace Veltra::Scenes
