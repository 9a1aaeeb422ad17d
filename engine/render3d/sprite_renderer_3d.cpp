// SpriteRenderer3D: one quad, pivot and size from the sprite.
#include "engine/render3d/sprite_renderer_3d.h"

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {
// Draws a sprite as a single quad in the world, built anew on each Draw from the sprite's size and
// pivot and the object's transform. The quad lies in the object's own plane or, when set to face
// the camera, along the camera's right and up axes. The sprite reaches the pass as the main
// texture of a private material copy, cached between draws.
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Sprites/3D");
    return material;
}
}  // namespace

SpriteRenderer3D::SpriteRenderer3D() : _material(DefaultSpriteMaterial()) {}

void SpriteRenderer3D::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = material != nullptr ? std::move(material) : DefaultSpriteMaterial();
    // Drops the cached copy, so the next Draw makes one from the new material.
    _drawn.reset();
}

void SpriteRenderer3D::Draw(Pass3D& pass) const {
    if (_sprite == nullptr) {
        return;
    }
    const Transform& t = GetTransform();
    const glm::vec2 size = _sprite->Size();
    const glm::vec2 pivot = _sprite->Pivot();
    // Corners in the sprite's plane, from its pivot, counter-clockwise seen from the front (-z).
    const glm::vec2 lo = -pivot * size;
    // A sprite of size (2, 1) with pivot (0.5, 0) spans (-1, 0) to (1, 1), which puts the object's
    // origin at the middle of the bottom edge.
    const glm::vec2 hi = (glm::vec2(1.0f) - pivot) * size;
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const glm::vec3 scale = t.LossyScale();
    const glm::vec3 right = _facesCamera ? pass.CameraRight() * scale.x
                                         : t.TransformDirection({1.0f, 0.0f, 0.0f}) * scale.x;
    const glm::vec3 up = _facesCamera ? pass.CameraUp() * scale.y
                                      : t.TransformDirection({0.0f, 1.0f, 0.0f}) * scale.y;
    const glm::vec3 origin = t.Position();
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DynamicVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {origin + right * corners[i].x + up * corners[i].y, uvs[i], _color};
    }
    static const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Setting the texture on a copy leaves the shared material as it is for its other users. The
    // copy is made again only when the sprite changes or the cache was reset.
    if (_drawn == nullptr || _drawn->MainTexture() != _sprite) {
        _drawn = std::make_shared<Material>(*_material);
        _drawn->SetMainTexture(_sprite);
    }
    pass.SetBlend(BlendMode::Alpha);
    pass.SetDepthWrite(false);
    pass.SetCullBackFaces(false);
    pass.DrawDynamic(v, 4, indices, 6, *_drawn);
}

}  // namespace Engine
