// Renderer: the base of components that draw; sorting keys, material and the list of those enabled.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Engine {

class DrawContext;
class Material;

// Drawing order, back to front: sorting layer, then sorting order, then farther from the camera
// first, then older objects first, so equal keys never swap from one frame to the next.
class Renderer : public Behaviour {
    ENGINE_TYPE(Engine::Renderer, Behaviour)
public:
    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // A hint that this renderer rarely changes. Static renderers that sort beneath every other
    // one are drawn into a picture kept between frames; it is redrawn when the view or what they
    // draw changes, so the hint never changes what is seen.
    bool IsStatic() const { return _static; }
    void SetStatic(bool isStatic) { _static = isStatic; }

    // Shared between renderers; changing it changes all of them. Never null.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: a copy of the shared one made on first use.
    Material& GetMaterial();
    // The material renderers start with.
    static const std::shared_ptr<Material>& DefaultMaterial();

    // The point whose distance from the camera sorts equal keys.
    virtual glm::vec3 SortPoint() const;
    // Adds this renderer's triangles. Reads state, never changes it.
    virtual void Emit(DrawContext& context) const = 0;

    // Enabled renderers on active objects, in no particular order.
    static const std::vector<Renderer*>& AllEnabled();

    ~Renderer() override;

protected:
    Renderer();
    void OnEnable() final;
    void OnDisable() final;

private:
    int _sortingLayer = 0;
    int _sortingOrder = 0;
    bool _static = false;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
    void Unlist();
    // Position in the registry of enabled renderers, -1 when not listed. Drawing sorts by its
    // own keys, so the registry's order is free and removal can swap in the last entry.
    int _registryIndex = -1;
};

}  // namespace Engine
