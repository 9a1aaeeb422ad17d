// The road building and city systems of the map, with the selection line they draw, and the
// building looks they expect (city picture holder and plates, producer pictures).
#pragma once

namespace Engine {
class GameObject;
}
namespace Veltra::Components {
class CContinent;
}

namespace Veltra::Scenes {

// Adds the systems (and the selection line as a child) to the systems' object.
void AddRoadAndCitySystems(Engine::GameObject& systems);
// Gives every city of the continent its plates and a holder for the picture's bounce, and the
// producers their pictures by type.
void DressBuildings(Components::CContinent& continent);

}  // namespace Veltra::Scenes
