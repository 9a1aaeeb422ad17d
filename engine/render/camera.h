// Camera: an orthographic or perspective view of the world and the conversions between screen,
// viewport and world.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace Engine {

struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// The camera looks along its local +z with +y up and +x to the right of the screen; with no
// rotation a camera at z = -20 looks at the x-y plane and sees world x to the right.
// Screen points are pixels, origin lower left, y up; viewport points run 0..1 over the camera's
// rectangle; in both, z is the distance in front of the camera plane.
// A perspective camera draws the 3-D layer (the 2-D drawer leaves it out); an orthographic one
// draws the 2-D renderers.
class Camera final : public Behaviour {
    ENGINE_TYPE(Engine::Camera, Behaviour)
public:
    // The enabled camera with the lowest depth (the first enabled of equals), or null.
    static Camera* Main();
    // Enabled cameras in drawing order: by depth, then by enabling order. Valid until the next
    // call or until a camera is enabled or disabled.
    static const std::vector<Camera*>& AllEnabled();

    // Orthographic unless set otherwise.
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Vertical field of view of the perspective mode, in degrees (clamped to 1..179).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);

    // World to eye space as GL expects it (looking along -z), and eye to clip space; the
    // projection keeps y up (row 0 of a read-back is the bottom row).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // Half the visible height in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    // Width over height of the camera's pixel rectangle, unless set.
    float Aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }
    void ResetAspect() { _aspectOverride = 0.0f; }

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color color) { _background = color; }
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    void SetClipPlanes(float nearPlane, float farPlane);

    // Normalised rectangle of the screen the camera draws into: x, y, width, height.
    glm::vec4 Rect() const { return _rect; }
    void SetRect(glm::vec4 rect) { _rect = rect; }
    // The rectangle in screen pixels.
    glm::vec4 PixelRect() const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane along the view direction (through the point, in perspective).
    Ray ScreenPointToRay(glm::vec2 screen) const;

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _orthographic = true;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _aspectOverride = 0.0f;
    float _depth = 0.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    Color _background = Color::Hex(0x1f3b57);
    glm::vec4 _rect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
