// The map's systems, put on one object in the order the map needs them.
#pragma once

namespace Engine {
class GameObject;
}

namespace Veltra::Scenes {

// Road view before deliveries: a road's end points must exist when its batch loop starts.
void AddMapSystems(Engine::GameObject& systems);

}  // namespace Veltra::Scenes
