// TrailRenderer: a ribbon behind a moving object, facing the camera; each point it leaves stays
// for `Time` seconds and the ribbon narrows and fades from its head to its tail.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/color.h"
#include "engine/render3d/pass3d.h"
#include "engine/render3d/renderer3d.h"

namespace Engine {

class Material;

class TrailRenderer final : public Renderer3D {
    ENGINE_TYPE(Engine::TrailRenderer, Renderer3D)
public:
    float Time = 5.0f;        // seconds a point stays
    float StartWidth = 1.0f;  // at the head
    float EndWidth = 0.0f;    // at the tail
    Color StartColor = Color::White();
    Color EndColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    float MinVertexDistance = 0.1f;  // a point is left each time the object moved this far
    // While false no new points are left; those left age and go as before.
    bool Emitting = true;

    TrailRenderer();
    // Both widths at once.
    void SetWidth(float width) { StartWidth = EndWidth = width; }
    void Clear() { _points.clear(); }
    // Points left and still there, oldest first (the head, where the object is, not counted).
    int PositionCount() const { return static_cast<int>(_points.size()); }
    glm::vec3 GetPosition(int index) const { return _points[static_cast<size_t>(index)].Position; }

    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode mode) { _blend = mode; }

    Queue RenderQueue() const override { return Queue::Transparent; }
    void Draw(Pass3D& pass) const override;

protected:
    void OnRendererEnable() override;
    void LateUpdate() override;

private:
    struct Point {
        glm::vec3 Position;
        double Born;
    };
    std::vector<Point> _points;
    std::shared_ptr<Material> _material;
    BlendMode _blend = BlendMode::Alpha;
    mutable std::vector<DynamicVertex> _vertices;
    mutable std::vector<uint32_t> _indices;
};

}  // namespace Engine
