// SpriteRenderer3D: a sprite in the 3-D layer, drawn in its object's x-y plane (or turned to the
// camera) at the sprite's size in world units, tested against the depth of what is around it.
#pragma once

#include <memory>

#include "engine/render/color.h"
#include "engine/render3d/pass3d.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {

class Material;
class Sprite;

class SpriteRenderer3D final : public Renderer3D {
    ENGINE_TYPE(Engine::SpriteRenderer3D, Renderer3D)
public:
    SpriteRenderer3D();

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Turned to face the camera instead of lying in the object's plane.
    bool FacesCamera() const { return _facesCamera; }
    void SetFacesCamera(bool faces) { _facesCamera = faces; }
    // The sprite's picture (as "_MainTex") comes before the material's own texture.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);

    Queue RenderQueue() const override { return Queue::Transparent; }
    void Draw(Pass3D& pass) const override;

private:
    std::shared_ptr<const Sprite> _sprite;
    Color _color = Color::White();
    bool _facesCamera = false;
    std::shared_ptr<Material> _material;
    mutable std::shared_ptr<Material> _drawn;  // the material with the sprite's picture
};

}  // namespace Engine
