// Recipes of the pooled game objects.
#include "game/scenes/game_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/line_renderer.h"
#include "game/components/map_components.h"

namespace Veltra::Scenes {

void RegisterGameTemplates() {
    Engine::Templates::Register("Road", [](Engine::GameObject& go) {
        auto& line = go.AddComponent<Engine::LineRenderer>();
        line.SetUseWorldSpace(true);
        line.SetStartWidth(0.12f);
        line.SetEndWidth(0.12f);
        auto& road = go.AddComponent<Components::CRoad>();
        road.Line = &line;
    });
}

}  // namespace Veltra::Scenes
