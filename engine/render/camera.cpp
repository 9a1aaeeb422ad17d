// Camera conversions, both projections, and the list of enabled cameras.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace Engine {
namespace {
// Keeps the perspective divide finite for a point on the camera plane.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    // Values under 1e-6 keep their sign, so a point just behind the plane still projects as one
    // behind it; exactly zero counts as in front.
    return std::abs(z) < kMin ? (z < 0.0f ? -kMin : kMin) : z;
}

// Non-owning pointers in the order of enabling. A local static is built on first use, so it does
// not depend on the start-up order of other globals.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Registry()) {
        // The strict comparison keeps the earlier enabled camera when depths are equal.
        if (best == nullptr || c->_depth < best->_depth) {
            best = c;
        }
    }
    return best;
}

const std::vector<Camera*>& Camera::AllEnabled() {
    // Asked every frame: a kept list, sorted in place (stable, and few cameras) so nothing is
    // allocated once warm.
    static std::vector<Camera*> cameras;
    // The sort works on a copy because Main and the tie order here rely on the registry staying in
    // enabling order. Assigning reuses the capacity already held.
    cameras = Registry();
    for (size_t i = 1; i < cameras.size(); ++i) {
        Camera* c = cameras[i];
        size_t j = i;
        // Insertion sort that stops at an equal depth, which makes it stable: depths A 2, B 0, C 2
        // come out as B, A, C.
        for (; j > 0 && cameras[j - 1]->_depth > c->_depth; --j) {
            cameras[j] = cameras[j - 1];
        }
        cameras[j] = c;
    }
    return cameras;
}

Camera::~Camera() {
    // Leaves no dangling pointer in the registry; if OnDisable has already run, this finds nothing
    // to erase.
    std::erase(Registry(), this);
}

void Camera::OnEnable() {
    // A camera enabled again goes to the back, behind others of the same depth.
    Registry().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Registry(), this);
}

void Camera::SetOrthographicSize(float size) {
    // The size is a divisor in PixelsPerUnit and WorldToViewportPoint, so it must stay above zero.
    _orthographicSize = std::max(size, 1e-4f);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    _near = nearPlane;
    _far = farPlane;
}

void Camera::SetFieldOfView(float degrees) {
    // The projection uses the tangent of half this angle, which is zero at 0 degrees and has no
    // finite value at 180.
    _fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The camera's +z is forward; GL's eye looks along -z.
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The flip applies after the inverse, in camera space: a point 5 units ahead has local z 5 and
    // eye z -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (_orthographic) {
        const float h = _orthographicSize;
        // The height is fixed and the width follows the aspect: size 5 at aspect 1.6 shows 16 by
        // 10 units.
        const float w = _orthographicSize * Aspect();
        return glm::ortho(-w, w, -h, h, _near, _far);
    }
    return glm::perspective(glm::radians(_fieldOfView), Aspect(), _near, _far);
}

glm::vec4 Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return {_rect.x * w, _rect.y * h, _rect.z * w, _rect.w * h};
}

float Camera::Aspect() const {
    // Zero or a negative override means unset, which is how ResetAspect works.
    if (_aspectOverride > 0.0f) {
        return _aspectOverride;
    }
    const glm::vec4 r = PixelRect();
    // A rectangle without height, as with a zero-height screen, gives a square aspect instead of
    // dividing by zero.
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

float Camera::PixelsPerUnit() const {
    // Describes the orthographic view: 1080 pixels high at size 5 gives 1080 / 10 = 108.
    return PixelRect().w / (2.0f * _orthographicSize);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    if (!_orthographic) {
        const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
        // Only the divisor is adjusted; the z returned is the true depth, negative behind the
        // camera. At 60 degrees and depth 10 half the height is about 5.77, so local y 5.77 lands
        // on viewport y 1.
        const float z = SafeDepth(local.z);
        return {local.x / (z * tanHalf * Aspect()) * 0.5f + 0.5f,
                local.y / (z * tanHalf) * 0.5f + 0.5f, local.z};
    }
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * Aspect();
    return {local.x / (2.0f * halfWidth) + 0.5f, local.y / (2.0f * halfHeight) + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    if (!_orthographic) {
        const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
        // Undoes the perspective divide by scaling with the depth, so viewport.z must be the
        // wanted distance; at 0 every point collapses onto the camera's position.
        const glm::vec3 local((viewport.x - 0.5f) * 2.0f * viewport.z * tanHalf * Aspect(),
                              (viewport.y - 0.5f) * 2.0f * viewport.z * tanHalf, viewport.z);
        return t.Position() + t.Rotation() * local;
    }
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * Aspect();
    const glm::vec3 local((viewport.x - 0.5f) * 2.0f * halfWidth,
                          (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z);
    return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec4 r = PixelRect();
    // The offset comes off before the scaling: with a rectangle starting at x 960 and 960 wide,
    // pixel 1440 becomes 0.5.
    return {(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec4 r = PixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    Ray ray;
    ray.Origin = ScreenToWorldPoint(glm::vec3(screen, _near));
    // Orthographic rays are all parallel to forward. Perspective rays fan out from the camera's
    // position, so the near plane must lie at a distance above zero for the difference to have a
    // direction.
    ray.Direction = _orthographic ? GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f)
                                  : glm::normalize(ray.Origin - GetTransform().Position());
    return ray;
}

}  // namespace Engine
