// The dump member "kit": the character kit's player, bots, bullets, pick-ups, finish zone and
// navigation mesh; null where the scene has no kit. Also "scene", the active scene's name.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

void AddKitState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
