// The continent's borders: its coastline and the borders between its regions, drawn as glowing
// lines with one material that the map camera fades in and out.
#pragma once

#include <memory>

#include "game/world/map_file.h"

namespace Engine {
class Material;
}

namespace Veltra::Components {
class CContinent;
}

namespace Veltra::Scenes {

// The borders' material: its "_FadeOutFactor" fades every border out (1) or shows it (0).
std::shared_ptr<Engine::Material> MakeBorderMaterial();

// Adds the coastline and one line per stretch of region border under the continent, static,
// at sorting order `order`, sharing `material`; lists them in `CountryBorderSRs`, coastline
// first.
void BuildContinentBorders(Components::CContinent& continent, const World::MapFile& map,
                           std::shared_ptr<Engine::Material> material, int order);

}  // namespace Veltra::Scenes
