// Scenario dump members of road building and cities.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

// Adds "cities" (by building id: grade, power level, connected type names), "roadList" (each
// road in spawn order: ends, type, rank) and "costPopup" (shown, the cost label's text).
void AddRoadsAndCities(nlohmann::ordered_json& state);

}  // namespace Veltra::App
