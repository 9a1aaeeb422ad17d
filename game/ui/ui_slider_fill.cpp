// The fill follows the value at once and on every change.
#include "game/ui/ui_slider_fill.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace Veltra::UI {

void UISliderFill::Awake() {
    Engine::Slider* slider = GetGameObject().GetComponent<Engine::Slider>();
    if (slider == nullptr) {
        LogError("No slider to follow");
        return;
    }
    _value = slider->Value().Subscribe([this](const float& value) {
        if (Engine::RectTransform* fill = _fill.Get()) {
            fill->AnchorMax.x = value;
        }
    });
}

void UISliderFill::OnDestroy() {
    _value.Dispose();
}

}  // namespace Veltra::UI
