// Dump members of what a player sees of the HUD over the map: the level panel, the screen pieces
// the HUD covers and the region price tags.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltra::App {

// Adds "levelPanel" ({current, next, percent, fill}, or null while the panel is closed),
// "mapCovers" (the HUD's rectangles over the map, [minX, minY, maxX, maxY] in screen pixels,
// origin lower left), "priceTags" (each region's tag in place: {region, enough, shown, rect}) and
// "offScreenPointers" ({area, arrows: [{shown, target: [x, y]}]} in screen pixels, or null) and
// "cityPopup" ({rect}: the card with its tail down to the city, or null while none is open).
void AddPlayState(nlohmann::ordered_json& state);

}  // namespace Veltra::App
