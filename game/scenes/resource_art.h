// Pictures of the producing buildings, one per resource type, painted once per run.
#pragma once

#include <memory>

#include "game/components/enums.h"

namespace Engine {
class Sprite;
}

namespace Veltra::Scenes::ResourceArt {

// A power plant, a water tower, a barn; Empty is the grey outline of a building not yet given
// a resource.
std::shared_ptr<const Engine::Sprite> ForType(Components::ResourceType type);

}  // namespace Veltra::Scenes::ResourceArt
