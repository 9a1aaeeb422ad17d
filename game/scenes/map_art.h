// Pictures of the map drawn once at start: building, plate, padlock, button, coin, batch, icon.
#pragma once

#include <memory>

#include "engine/render/color.h"

namespace Engine {
class Sprite;
}

namespace Veltra::Scenes::MapArt {

using SpritePtr = std::shared_ptr<const Engine::Sprite>;

SpritePtr Disc();      // a white disc one unit across, tinted by its renderer
SpritePtr RoundBox();  // a white rounded box 1 x 0.45 units
SpritePtr Padlock();
SpritePtr Coin();
SpritePtr Bubble();   // the speech bubble of a request icon
SpritePtr House();    // a city's picture, white, tinted
SpritePtr Factory();  // a resource building's picture, white, tinted

}  // namespace Veltra::Scenes::MapArt
