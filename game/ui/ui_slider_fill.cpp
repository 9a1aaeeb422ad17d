// The fill follows the value at once and on every change.
#include "game/ui/ui_slider_fill.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/ui/ui_bar_fill.h"

namespace Veltra::UI {

// Subscribes to the slider on the same object and turns each reported value into the fill's right
// anchor, with the track's current on-screen size deciding the narrowest fill.
void UISliderFill::Awake() {
    Engine::Slider* slider = GetGameObject().GetComponent<Engine::Slider>();
    if (slider == nullptr) {
        LogError("No slider to follow");
        return;
    }
    _value = slider->Value().Subscribe([this](const float& value) {
        if (Engine::RectTransform* fill = _fill.Get()) {
            const auto* track = GetGameObject().GetComponent<Engine::RectTransform>();
            // On a 400 x 40 track a value of 0.05 is raised to 0.1, while 0.5 stays 0.5.
            fill->AnchorMax.x =
                RoundedBarFill(value, track != nullptr ? track->ScreenRect().Size() : glm::vec2(0));
        }
    });
}

// The subscription's callback captures this object, so it must not outlive it.
void UISliderFill::OnDestroy() {
    _value.Dispose();
}

}  // namespace Veltra::UI
