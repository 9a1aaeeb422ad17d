// DrawContext: the camera's world-to-pixel map and fog.
#include "engine/render/draw_context.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"

namespace Engine {

// Must run before the other methods are used. The camera and list are kept by pointer and have to
// outlive the drawing. The map, screen height and fog are sampled here, so later changes show only
// after the next Begin.
void DrawContext::Begin(const Camera& camera, DrawList& list) {
    _camera = &camera;
    _list = &list;
    _pixelsPerUnit = camera.PixelsPerUnit();
    // The orthographic map is affine; fold it into three rows once per camera.
    const glm::vec3 origin = camera.WorldToScreenPoint(glm::vec3(0.0f));
    // An axis's image minus the origin's is how far one world unit along it moves a point on
    // screen.
    const glm::vec3 ex = camera.WorldToScreenPoint(glm::vec3(1.0f, 0.0f, 0.0f)) - origin;
    const glm::vec3 ey = camera.WorldToScreenPoint(glm::vec3(0.0f, 1.0f, 0.0f)) - origin;
    const glm::vec3 ez = camera.WorldToScreenPoint(glm::vec3(0.0f, 0.0f, 1.0f)) - origin;
    const float height = static_cast<float>(Screen::Height());
    _rowX = {ex.x, ey.x, ez.x};
    _offX = origin.x;
    // Screen points count y upwards and device pixels downwards: at height 1080, a screen y of 640
    // becomes 440.
    _rowY = {-ex.y, -ey.y, -ez.y};
    _offY = height - origin.y;
    _rowZ = {ex.z, ey.z, ez.z};
    _offZ = origin.z;
    _fog = RenderSettings::Fog();
    _fogColor = RenderSettings::FogColor();
    _fogStart = RenderSettings::FogStartDistance();
    _fogEnd = RenderSettings::FogEndDistance();
}

glm::vec2 DrawContext::ToPixels(const glm::vec3& w) const {
    return {_rowX.x * w.x + _rowX.y * w.y + _rowX.z * w.z + _offX,
            _rowY.x * w.x + _rowY.y * w.y + _rowY.z * w.z + _offY};
}

float DrawContext::Depth(const glm::vec3& w) const {
    return _rowZ.x * w.x + _rowZ.y * w.y + _rowZ.z * w.z + _offZ;
}

Rgba8 DrawContext::Shade(const Color& color, float depth) const {
    Color c = color;
    // An empty or reversed range means no fog, which also avoids dividing by zero.
    if (_fog && _fogEnd > _fogStart) {
        // With fog from 10 to 30, depth 20 gives 0.5.
        const float f = std::clamp((depth - _fogStart) / (_fogEnd - _fogStart), 0.0f, 1.0f);
        // The fog takes the colour's own alpha, so transparency does not change with distance.
        c = Color::Lerp(color, _fogColor.WithAlpha(color.a), f);
    }
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

}  // namespace Engine
