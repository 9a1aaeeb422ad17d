// Canvas: the root of a drawn UI tree, or a nested part of one that can be switched off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

// A disabled canvas hides its subtree and takes it out of raycasts. Root canvases (those with no
// canvas above them) draw over the world, in sorting order; nested ones draw in place.
class Canvas final : public Behaviour {
    ENGINE_TYPE(Engine::Canvas, Behaviour)
public:
    int SortingOrder = 0;

    bool IsRootCanvas() const;
    // The outermost canvas above (or this one).
    const Canvas* RootCanvas() const;
    // Active and enabled, and so is every canvas above it.
    bool IsVisibleInHierarchy() const;

    // Every canvas that exists, in creation order.
    static const std::vector<Canvas*>& All();

    Canvas();
    ~Canvas() override;

private:
    // The nearest canvas above, looked for again when the hierarchy above changes.
    const Canvas* ParentCanvas() const;
    mutable const Canvas* _parentCanvas = nullptr;
    mutable uint32_t _parentVersion = 0;
    mutable bool _parentKnown = false;
};

}  // namespace Engine
