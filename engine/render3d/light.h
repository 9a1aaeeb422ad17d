// Light: a directional light for the 3-D layer; it shines along its object's forward (+z).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace Engine {

// The 3-D layer lights its surfaces with one directional light (the first enabled one) and the
// ambient light of RenderSettings.
class Light final : public Behaviour {
    ENGINE_TYPE(Engine::Light, Behaviour)
public:
    // The first light enabled of those still enabled, or null.
    static const Light* Main();

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    // The way the light travels, normalised.
    glm::vec3 Direction() const;

    ~Light() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::White();
    float _intensity = 1.0f;
};

}  // namespace Engine
