// Recipes of the pooled game objects.
#include "game/scenes/game_templates.h"

#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_icons.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/scenes/map_art.h"
#include "game/ui/ui_kit.h"
#include "game/utilities/map_materials.h"

namespace Veltra::Scenes {
namespace {
// Above the map, the buildings and the roads.
constexpr int kRoadOrder = 20;
constexpr int kBatchOrder = 40;
constexpr int kIconOrder = 60;
// The symbol inside a request's bubble, in world units.
constexpr float kSymbolScale = 0.4f;
// As text reads on a plate.
constexpr double kReadableRatio = 4.5;

// Falls back to white without a config or without a colour for the type, so callers need no check.
Engine::Color ColorOf(const Configs::CoreConfig* core, Components::ResourceType type) {
    const Engine::Color* c = core != nullptr ? core->ResourceColors.TryGet(type) : nullptr;
    return c != nullptr ? *c : Engine::Color::White();
}
}  // namespace

void RegisterGameTemplates(const Configs::CoreConfig* core) {
    using Components::ResourceType;
    Engine::Templates::Register("Road", [](Engine::GameObject& go) {
        auto& line = go.AddComponent<Engine::LineRenderer>();
        line.SetUseWorldSpace(true);
        line.SetStartWidth(0.12f);
        line.SetEndWidth(0.12f);
        line.SetSortingOrder(kRoadOrder);
        // Shared, so that a colour scheme tints every road at once.
        line.SetSharedMaterial(Utilities::MapMaterials::Find(Utilities::MapMaterials::kRoad));
        auto& road = go.AddComponent<Components::CRoad>();
        road.Line = &line;
    });
    // A request shows the resource's own symbol in its colour: a plain disc told the three
    // apart by colour alone.
    const std::tuple<ResourceType, const char*, Engine::UIIcon> kinds[] = {
        {ResourceType::Electricity, "Electricity", Engine::UIIcon::Electricity},
        {ResourceType::Water, "Water", Engine::UIIcon::Water},
        {ResourceType::Food, "Food", Engine::UIIcon::Food}};
    for (const auto& [type, name, symbol] : kinds) {
        const Engine::Color color = ColorOf(core, type);
        Engine::Templates::Register(std::string("Batch") + name, [color](Engine::GameObject& go) {
            // The root's scale belongs to the delivery animation; the body sets the size.
            Engine::GameObject& body = Engine::GameObject::Create("Body", &go.GetTransform());
            body.GetTransform().SetLocalScale(glm::vec3(0.3f));
            auto& back = body.AddComponent<Engine::SpriteRenderer>();
            back.SetSprite(MapArt::RoundBox());
            back.SetColor(Engine::Color{0.2f, 0.22f, 0.26f, 1.0f});
            back.SetSortingOrder(kBatchOrder);
            Engine::GameObject& load = Engine::GameObject::Create("Load", &body.GetTransform());
            load.GetTransform().SetLocalScale(glm::vec3(0.7f));
            auto& front = load.AddComponent<Engine::SpriteRenderer>();
            front.SetSprite(MapArt::RoundBox());
            front.SetColor(color);
            front.SetSortingOrder(kBatchOrder + 1);
        });
        Engine::Templates::Register(
            std::string("RequisitionIcon") + name,
            [type = type, symbol = symbol, color](Engine::GameObject& go) {
                Engine::GameObject& scaled =
                    Engine::GameObject::Create("Scaled", &go.GetTransform());
                auto& bubble = scaled.AddComponent<Engine::SpriteRenderer>();
                bubble.SetSprite(MapArt::Bubble());
                bubble.SetSortingOrder(kIconOrder);
                scaled.GetTransform().SetLocalPosition({0.0f, 0.25f, 0.0f});
                Engine::GameObject& pic =
                    Engine::GameObject::Create("Icon", &scaled.GetTransform());
                pic.GetTransform().SetLocalPosition({0.0f, 0.06f, 0.0f});
                pic.GetTransform().SetLocalScale(glm::vec3(kSymbolScale));
                auto& iconRenderer = pic.AddComponent<Engine::SpriteRenderer>();
                iconRenderer.SetSprite(Engine::IconSprite(symbol));
                // The symbol in its resource's hue, deep enough to read on the white bubble.
                iconRenderer.SetColor(
                    UI::Kit::ShadeReadableOn(color, Engine::Color::White(), kReadableRatio));
                iconRenderer.SetSortingOrder(kIconOrder + 1);
                auto& icon = go.AddComponent<Components::CRequisitionIcon>();
                icon.Type = type;
                icon.ParentTransform = &scaled.GetTransform();
                icon.BubbleRenderer = &bubble;
                icon.IconRenderer = &iconRenderer;
            });
    }
    Engine::Templates::Register("Coin", [](Engine::GameObject& go) {
        auto& coin = go.AddComponent<Engine::SpriteRenderer>();
        coin.SetSprite(MapArt::Coin());
        coin.SetSortingOrder(kIconOrder + 5);
    });
}

}  // namespace Veltra::Scenes
