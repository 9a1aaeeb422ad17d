// Continent border lines: a soft halo along the coast and a bright seam between regions.
#include "game/scenes/map_borders.h"

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/app_managers/m_camera.h"
#include "game/components/map_components.h"
#include "game/world/region_borders.h"

namespace Veltra::Scenes {
namespace {

// Map points lie on a 0.01 grid and the borders are smoothed already; this only drops points
// that add nothing at the closest zoom (well under a pixel).
constexpr double kThinning = 0.004;

// The seam between regions: a thin bright core in a soft shadow, so that it reads over pale
// and coloured fills alike.
constexpr Engine::Color kRegionBorderColor{1.0f, 1.0f, 1.0f, 0.95f};
constexpr Engine::LineShapeStyle kRegionBorder{0.035f, 0.12f, {0.12f, 0.16f, 0.24f, 0.22f}};
// The coast: a fine rim and a wide, faint halo out over the sea.
constexpr Engine::Color kCoastColor{0.86f, 0.96f, 1.0f, 0.85f};
constexpr Engine::LineShapeStyle kCoast{0.03f, 0.2f, {0.7f, 0.88f, 1.0f, 0.35f}};

std::vector<glm::vec2> Points(const std::vector<World::Vec2>& points) {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const World::Vec2& p : points) {
        out.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
    }
    return out;
}

Engine::SpriteRenderer* AddLine(Engine::Transform& parent, const std::string& name,
                                const std::vector<glm::vec2>& points, bool closed,
                                Engine::LineShapeStyle style, Engine::Color color,
                                const std::shared_ptr<Engine::Material>& material, int order) {
    Engine::GameObject& object = Engine::GameObject::Create(name, &parent);
    auto& line = object.AddComponent<Engine::SpriteRenderer>();
    if (!line.SetLineShape(points, closed, style)) {
        object.SetActive(false);
        return nullptr;
    }
    line.SetColor(color);
    line.SetSharedMaterial(material);
    line.SetSortingOrder(order);
    line.SetStatic(true);
    return &line;
}

}  // namespace

std::shared_ptr<Engine::Material> MakeBorderMaterial() {
    auto material = std::make_shared<Engine::Material>("BorderSdf");
    const int fade = Engine::Material::PropertyToID(AppManagers::MCamera::kFadeOutFactor);
    material->SetFloat(fade, 0.0f);
    material->SetFadeOutProperty(fade);
    return material;
}

void BuildContinentBorders(Components::CContinent& continent, const World::MapFile& map,
                           std::shared_ptr<Engine::Material> material, int order) {
    Engine::GameObject& holder = Engine::GameObject::Create("Borders", &continent.GetTransform());
    Engine::Transform& parent = holder.GetTransform();
    std::vector<World::Vec2> coast;
    coast.reserve(map.Continent.Coastline.size());
    for (const World::MapPoint& p : map.Continent.Coastline) {
        coast.push_back({p.at(0), p.at(1)});
    }
    if (auto* line = AddLine(parent, "Coastline", Points(coast), true, kCoast, kCoastColor,
                             material, order)) {
        continent.CountryBorderSRs.push_back(line);
    }
    int index = 0;
    for (const World::BorderLine& border : World::TraceRegionBorders(map, kThinning)) {
        if (auto* line =
                AddLine(parent, "Border " + std::to_string(index++), Points(border.Points),
                        border.Closed, kRegionBorder, kRegionBorderColor, material, order)) {
            continent.CountryBorderSRs.push_back(line);
        }
    }
}

}  // namespace Veltra::Scenes
