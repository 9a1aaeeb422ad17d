// The main scene's map camera manager and the input catcher behind the map.
#pragma once

#include <memory>

namespace Engine {
class Camera;
class Material;
}  // namespace Engine

namespace Veltra::Components {
class CContinent;
}

namespace Veltra::Scenes {

// Puts the camera over the whole continent, zoomed out, and adds MCamera, which flies it to the
// start area once the configuration is there; it fades the continent's borders, drawn with
// `borderMaterial`, in on the way.
void AddMapCamera(Engine::Camera& camera, Components::CContinent* continent,
                  std::shared_ptr<Engine::Material> borderMaterial);

}  // namespace Veltra::Scenes
