// The main scene's map camera manager and the input catcher behind the map.
#pragma once

namespace Engine {
class Camera;
}

namespace Veltra::Components {
class CContinent;
}

namespace Veltra::Scenes {

// Puts the camera over the whole continent, zoomed out, and adds MCamera, which flies it to the
// start area once the configuration is there.
void AddMapCamera(Engine::Camera& camera, Components::CContinent* continent);

}  // namespace Veltra::Scenes
