// Road building and city systems, the dashed selection line, and the cities' plates.
#include "game/scenes/road_and_city_systems.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shape_painter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/components/map_components.h"
#include "game/scenes/city_art.h"
#include "game/scenes/map_art.h"
#include "game/scenes/resource_art.h"
#include "game/systems/es_city_click.h"
#include "game/systems/es_city_logic.h"
#include "game/systems/es_city_view.h"
#include "game/systems/es_road_building.h"
#include "game/systems/es_selection_logic.h"

namespace Veltra::Scenes {
namespace {

// Above the roads (20), below batches (40).
constexpr int kSelectionLineOrder = 25;
constexpr float kSelectionLineWidth = 0.11f;
// The city's plates sit behind its own white plate (order 30), largest at the back.
constexpr int kCityPlateOrder = 27;
constexpr int kCityPlates = 3;
constexpr float kCityPlateDiameter = 0.5f;
// One scale per plate, smallest first, in the order DressCity creates them. Raising kCityPlates
// without adding a value here would leave a scale of 0 at the end.
constexpr float kPlateScales[kCityPlates] = {1.22f, 1.42f, 1.62f};

// One dash and one gap per world unit of line, as the tiling counts.
std::shared_ptr<const Engine::Sprite> Dash() {
    // Painted on the first call, then shared by later ones.
    static const std::shared_ptr<const Engine::Sprite> sprite = [] {
        Engine::ShapePainter p(64, 16);
        // The capsule's axis ends at x 36 of 64; the bare stretch to its right becomes the gap
        // when the texture repeats.
        p.FillCapsule({8.0f, 8.0f}, {36.0f, 8.0f}, 12.0f, Engine::Color::White());
        return Engine::Sprite::Create(p.TakeImage(), 64.0f, {0.5f, 0.5f}, "dash");
    }();
    return sprite;
}

}  // namespace

void AddRoadAndCitySystems(Engine::GameObject& systems) {
    using namespace Systems;
    Engine::GameObject& lineObject =
        Engine::GameObject::Create("SelectionLine", &systems.GetTransform());
    auto& line = lineObject.AddComponent<Engine::LineRenderer>();
    line.SetUseWorldSpace(true);
    line.SetStartWidth(kSelectionLineWidth);
    line.SetEndWidth(kSelectionLineWidth);
    line.SetStartColor({1.0f, 1.0f, 1.0f, 0.95f});
    line.SetEndColor({1.0f, 1.0f, 1.0f, 0.95f});
    line.SetSortingOrder(kSelectionLineOrder);
    line.SetTextureMode(Engine::LineTextureMode::Tile);
    // A material of its own, so the texture and its scale affect no other line.
    auto material = std::make_shared<Engine::Material>();
    material->SetMainTexture(Dash());
    material->SetTextureScale(Engine::Material::MainTexId(), {4.0f, 1.0f});
    line.SetSharedMaterial(material);
    // No points are set yet, so the line starts switched off and has to be activated before it can
    // show.
    lineObject.SetActive(false);

    systems.AddComponent<ESSelectionLogic>();
    systems.AddComponent<ESRoadBuilding>();
    systems.AddComponent<ESCityLogic>();
    auto& view = systems.AddComponent<ESCityView>();
    // These fields are filled after AddComponent has returned, so the view can't count on them
    // while it is being added.
    view.CitySprites = CityArt::Sprites();
    view.PlateActiveScales.assign(std::begin(kPlateScales), std::end(kPlateScales));
    systems.AddComponent<ESCityClick>();
}

namespace {

// Meant to run once per city: a second run would nest the picture in another holder and append
// three more plates. DressBuildings guards against that.
void DressCity(Components::CCity& city) {
    Engine::GameObject& object = city.GetGameObject();
    // The bounce scales this holder; the picture keeps its own size under it.
    if (city.BuildingRenderer != nullptr) {
        Engine::GameObject& holder =
            Engine::GameObject::Create("PictureParent", &object.GetTransform());
        Engine::Transform& picture = city.BuildingRenderer->GetTransform();
        // Reparent first: the position and scale that follow are relative to the holder, not to
        // the city.
        picture.SetParent(&holder.GetTransform());
        picture.SetLocalPosition({0.0f, 0.06f, 0.0f});
        picture.SetLocalScale(glm::vec3(0.78f));
        city.BuildingRenderer->SetColor(Engine::Color::White());
        city.BuildingRendererParent = &holder.GetTransform();
    }
    for (int i = 0; i < kCityPlates; ++i) {
        Engine::GameObject& plate =
            Engine::GameObject::Create("ResourcePlate", &object.GetTransform());
        // Plates start at scale 0 and stay invisible until something scales them up.
        plate.GetTransform().SetLocalScale(glm::vec3(0.0f));
        Engine::GameObject& disc = Engine::GameObject::Create("Disc", &plate.GetTransform());
        // The size sits on the child, leaving the plate's own scale free as a plain factor: 1.22
        // on the plate gives 0.5 × 1.22 = 0.61.
        disc.GetTransform().SetLocalScale(glm::vec3(kCityPlateDiameter));
        auto& renderer = disc.AddComponent<Engine::SpriteRenderer>();
        renderer.SetSprite(MapArt::Disc());
        // Gives 29, 28 and 27 for i = 0, 1 and 2, so the smaller plate is in front of the larger
        // and all stay below order 30.
        renderer.SetSortingOrder(kCityPlateOrder + kCityPlates - 1 - i);
        // Both lists grow together, so one index means the same plate in each.
        city.PlateTransforms.push_back(&plate.GetTransform());
        city.PlateRenderers.push_back(&renderer);
    }
}

// The producer's picture is the building's child named "Picture".
Engine::SpriteRenderer* PictureOf(Engine::GameObject& building) {
    // Looks at direct children only and stops at the first match; the result is null if there is
    // none or it has no sprite renderer.
    for (const auto& child : building.Children()) {
        if (child->Name() == "Picture") {
            return child->GetComponent<Engine::SpriteRenderer>();
        }
    }
    return nullptr;
}

}  // namespace

// The components found on a building decide its treatment, tested in the order city, producer,
// small resource; the first match wins. Ids with a null building are skipped.
void DressBuildings(Components::CContinent& continent) {
    for (const auto& [id, building] : continent.BuildingsById) {
        if (building == nullptr) {
            continue;
        }
        Engine::GameObject& object = building->GetGameObject();
        if (auto* city = object.GetComponent<Components::CCity>()) {
            // Existing plates mark a city as already dressed, so calling this again adds nothing
            // to it.
            if (city->PlateRenderers.empty()) {
                DressCity(*city);
            }
        } else if (auto* resource = object.GetComponent<Components::CResource>()) {
            if (Engine::SpriteRenderer* picture = PictureOf(object)) {
                // The type is read at this moment; if it changes later, this picture stays until
                // it is set again.
                picture->SetSprite(ResourceArt::ForType(resource->Type));
                picture->SetColor(Engine::Color::White());
                picture->GetTransform().SetLocalScale(glm::vec3(0.66f));
            }
        } else if (auto* small = object.GetComponent<Components::CSmallResource>()) {
            if (small->BuildingRenderer != nullptr) {
                // Only the tint is reset here, to white, so the sprite shows in its own colours.
                small->BuildingRenderer->SetColor(Engine::Color::White());
            }
        }
    }
}

}  // namespace Veltra::Scenes
