// Health bars for the kit's characters: a screen-wide canvas that holds them, and a dark plate
// with a coloured fill for one character's CHealth, placed over it by ESHealthBar.
#pragma once

#include <string>

#include "engine/render/color.h"

namespace Engine {
class Transform;
}
namespace Veltra::Components {
class CHealth;
}

namespace Veltra::Scenes::KitArena {

// A canvas over the 3-D view and under the windows (`sortingOrder`); it takes no touches.
Engine::Transform& CreateHealthBarCanvas(int sortingOrder);
// The bar of `health` in `canvas`, hidden until ESHealthBar shows it.
void AttachHealthBar(Components::CHealth& health, Engine::Transform& canvas,
                     const std::string& name, Engine::Color fill);

}  // namespace Veltra::Scenes::KitArena
