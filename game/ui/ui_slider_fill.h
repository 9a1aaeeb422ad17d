// UISliderFill: shows a slider's value as the width of a rounded fill image inside its track.
#pragma once

#include "engine/core/object.h"
#include "engine/reactive/subscription.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class RectTransform;
class Slider;
}  // namespace Engine

namespace Veltra::UI {

class UISliderFill final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UISliderFill, Brimlet::Utilities::MBWithLog)
public:
    // Before the object wakes: the slider on this object drives `fill`'s right anchor.
    void SetFill(Engine::RectTransform* fill) { _fill = fill; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::RectTransform> _fill;
    Engine::Subscription _value;
};

}  // namespace Veltra::UI
