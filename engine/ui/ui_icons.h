// The UI's drawn icons: painted once on first use at a fixed resolution, then shared.
#pragma once

#include <memory>
#include <string_view>

namespace Engine {

class Sprite;

// Coin, Star (experience) and Lock carry their own colours (tint them white); the others are
// white shapes to tint: resources with their resource colour, marks with the screen's ink.
enum class UIIcon { Coin, Star, Lock, Electricity, Water, Food, Check, Cross, Arrow, Gear };

inline constexpr int kIconPixels = 128;

// The same sprite for every call; never null.
const std::shared_ptr<Sprite>& IconSprite(UIIcon icon);
std::string_view ToString(UIIcon icon);

}  // namespace Engine
