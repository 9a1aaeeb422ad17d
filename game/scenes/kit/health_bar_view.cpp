// The bars' canvas and plates.
#include "game/scenes/kit/health_bar_view.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Scenes::KitArena {

// Returns the canvas's transform and not the object, because that is the parent AttachHealthBar
// asks for; one canvas serves the bars of the player and of every bot.
Engine::Transform& CreateHealthBarCanvas(int sortingOrder) {
    Engine::GameObject& go = Engine::GameObject::Create("HealthBars");
    go.AddComponent<Engine::RectTransform>().Stretch();
    go.AddComponent<Engine::Canvas>().SortingOrder = sortingOrder;
    go.AddComponent<Engine::CanvasScaler>();
    return go.GetTransform();
}

void AttachHealthBar(Components::CHealth& health, Engine::Transform& canvas,
                     const std::string& name, Engine::Color fill) {
    Engine::GameObject& bar = Engine::GameObject::Create(name + " bar", &canvas);
    auto& rect = bar.AddComponent<Engine::RectTransform>();
    // Equal anchors pin the plate to a single point of the canvas, so SizeDelta is its whole size
    // and not a margin added to a stretched one.
    rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
    rect.SizeDelta = {110.0f, 16.0f};  // at the reference resolution
    auto& plate = bar.AddComponent<Engine::UIImage>();
    plate.Tint = Engine::Color(0.1f, 0.1f, 0.1f, 0.8f);
    plate.CornerRadius = 6.0f;
    plate.RaycastTarget = false;
    // A child of the plate, so that it moves and hides with it; stretched, it covers the plate
    // whole.
    Engine::GameObject& fillObject = Engine::GameObject::Create("fill", &bar.GetTransform());
    fillObject.AddComponent<Engine::RectTransform>().Stretch();
    auto& image = fillObject.AddComponent<Engine::UIImage>();
    image.Tint = fill;
    image.FillFromLeft = true;
    image.RaycastTarget = false;
    bar.SetActive(false);
    // The bar hangs under the canvas and not under its character, so these two links are what
    // joins them.
    health.ProgressBarObject = &bar;
    health.ProgressBarImage = &image;
}

}  // namespace Veltra::Scenes::KitArena
