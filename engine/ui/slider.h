// Slider: a 0..1 value set by pressing and dragging across its rectangle.
#pragma once

#include "engine/core/component.h"
#include "engine/reactive/observable_value.h"

namespace Engine {

class Slider final : public Behaviour {
    ENGINE_TYPE(Engine::Slider, Behaviour)
public:
    bool Interactable = true;

    // Current value, 0..1; a new subscriber gets it at once.
    const ObservableValue<float>& Value() const { return _value; }
    // Clamped to 0..1.
    void SetValue(float value);

    Slider() = default;

protected:
    void Awake() override;

private:
    void FollowPointer(float screenX);
    ObservableValue<float> _value{0.0f};
};

}  // namespace Engine
