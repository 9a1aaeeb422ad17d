// Builds the map's entities (continent, regions with their locks, areas, buildings) from a
// checked map file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/world/map_file.h"
#include "game/world/map_validation.h"

namespace Engine {
class Material;
class Transform;
}  // namespace Engine

namespace Veltra::Components {
class CContinent;
class CRegion;
class CArea;
}  // namespace Veltra::Components

namespace Veltra::Scenes {

struct BuiltMap {
    Components::CContinent* Continent = nullptr;
    Components::CRegion* StartRegion = nullptr;
    Components::CArea* StartArea = nullptr;
};

// Checks the map against `rules` first (the economy and area palette of the run): a map with
// problems is not built, each problem reaches the terminal as an error and the result is empty.
// The continent's borders are drawn with `borderMaterial` (a border material of their own when
// null).
BuiltMap BuildMap(const World::MapFile& map, std::string_view fileName,
                  const World::MapRules& rules, Engine::Transform* parent = nullptr,
                  std::shared_ptr<Engine::Material> borderMaterial = nullptr);

}  // namespace Veltra::Scenes
