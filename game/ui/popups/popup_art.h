// Pictures of the map popups, painted once per run: cards, their soft shadows, buttons, tails
// and the resource and money-status icons.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "game/components/enums.h"

namespace Engine {
class Sprite;
}

namespace Veltra::UI::PopupArt {

using SpritePtr = std::shared_ptr<Engine::Sprite>;

// White rounded rectangle of `size` canvas units, tinted by its image.
SpritePtr Card(glm::vec2 size, float radius);
// A blurred dark rounded rectangle, `blur` larger than `size` on every side.
SpritePtr Shadow(glm::vec2 size, float radius, float blur);
// White downward triangle that points from a card to its anchor.
SpritePtr Tail();
// White pictures, tinted by their image.
SpritePtr ResourceIcon(Components::ResourceType type);
SpritePtr Check();  // a tick in a disc
SpritePtr Cross();  // a cross in a disc
SpritePtr Coin();   // in its own colours
SpritePtr Star();   // white, tinted

}  // namespace Veltra::UI::PopupArt
