// City pictures, painted once per run: one per colour number and power band.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {
class Sprite;
}

namespace Veltra::Scenes::CityArt {

inline constexpr int kColors = 3;
inline constexpr int kBands = 3;

// "City{colour}Grade{band}", band counted from 1: a village, a town, a city of towers.
std::string SpriteName(int color, int band);
const std::unordered_map<std::string, std::shared_ptr<const Engine::Sprite>>& Sprites();

}  // namespace Veltra::Scenes::CityArt
