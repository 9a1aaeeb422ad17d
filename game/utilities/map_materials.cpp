// The registry of the map's shared materials and their configured first colours.
#include "game/utilities/map_materials.h"

#include <map>

#include "engine/render/color.h"
#include "engine/render/material.h"
#include "game/configs/core_config.h"

namespace Veltra::Utilities {
namespace {

// Keeps one table of shared materials by name for the whole process. Prepare fills it from the
// core configuration through Ensure, while Add and Find let other code register and look up
// materials. The first entry under a name wins, so a material added before Prepare keeps its look,
// and a second Prepare with other colours changes nothing for existing names until Clear empties
// the table.
std::map<std::string, std::shared_ptr<Engine::Material>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<Engine::Material>, std::less<>> table;
    return table;
}

void Ensure(const std::string& name, const char* shader, Engine::Color color) {
    auto& table = Table();
    if (table.find(name) == table.end()) {
        auto material = std::make_shared<Engine::Material>(shader);
        material->SetMainColor(color);
        table.emplace(name, std::move(material));
    }
}

// The sea of every map before any scheme.
constexpr Engine::Color kSeaColor = Engine::Color::Hex(0x1f3b57);

}  // namespace

// Palette 2 gives "AreaFill2"; the number is the index into MapAreaColors.
std::string MapMaterials::AreaFill(size_t palette) {
    return "AreaFill" + std::to_string(palette);
}

std::string MapMaterials::AreaBorder(size_t palette) {
    return "AreaBorder" + std::to_string(palette);
}

void MapMaterials::Prepare(const Configs::CoreConfig& core) {
    for (size_t i = 0; i < core.MapAreaColors.size(); ++i) {
        Ensure(AreaFill(i), "Sprites/Default", core.MapAreaColors[i].StateColor);
        Ensure(AreaBorder(i), "Sprites/Default", core.MapAreaColors[i].BorderColor);
    }
    Ensure(kInactiveFill, "Sprites/Default", core.MapInactiveColors.StateColor);
    Ensure(kInactiveBorder, "Sprites/Default", core.MapInactiveColors.BorderColor);
    Ensure(kRoad, "Sprites/Default", Engine::Color::White());
    Ensure(kSea, "Skybox/Color", kSeaColor);
}

bool MapMaterials::Add(const std::string& name, std::shared_ptr<Engine::Material> material) {
    // False means the name was taken and the earlier material stays.
    return Table().emplace(name, std::move(material)).second;
}

std::shared_ptr<Engine::Material> MapMaterials::Find(const std::string& name) {
    auto& table = Table();
    auto it = table.find(name);
    return it != table.end() ? it->second : nullptr;
}

void MapMaterials::Clear() {
    // Drops only the table's share; a material held elsewhere lives on, but Find no longer returns
    // it.
    Table().clear();
}

}  // namespace Veltra::Utilities
