// Dump member of the small marks on the map that keep clear of the HUD.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

// Adds "mapMarks": every request bubble and padlock in place on the map, as {kind ("request" or
// "padlock"), id (the resource type's name or the region), shown, rect}, rect in screen pixels
// ([minX, minY, maxX, maxY], origin lower left). A mark under the HUD is not shown.
void AddMapMarks(nlohmann::ordered_json& state);

}  // namespace Veltra::App
