// UIPunch: a damped swing of the scale, stepped each frame in real time.
#include "game/ui/ui_punch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Veltra::UI {

float UIPunch::ScaleAt(float t, float amount) {
    const float s = std::clamp(t, 0.0f, 1.0f);
    const float fade = (1.0f - s) * (1.0f - s);
    return 1.0f + amount * std::sin(2.0f * std::numbers::pi_v<float> * s) * fade;
}

void UIPunch::Play() {
    _playing = true;
    _elapsed = 0.0f;
    Apply(1.0f);
}

void UIPunch::Update() {
    if (!_playing) {
        return;
    }
    _elapsed += static_cast<float>(Engine::Time::UnscaledDeltaTime());
    const float t = Duration > 0.0f ? _elapsed / Duration : 1.0f;
    if (t >= 1.0f) {
        _playing = false;
        Apply(1.0f);
        return;
    }
    Apply(ScaleAt(t, Amount));
}

// Disabled mid-pop (the HUD hidden), it comes back at rest.
void UIPunch::OnDisable() {
    _playing = false;
    Apply(1.0f);
}

void UIPunch::Apply(float scale) {
    Engine::Transform& t = GetTransform();
    t.SetLocalScale({scale, scale, t.LocalScale().z});
}

}  // namespace Veltra::UI
