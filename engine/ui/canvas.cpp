// Canvas registry and its place in the hierarchy.
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Engine {
namespace {

// Keeps the list of existing canvases, filled by the constructor and emptied by the destructor,
// and answers questions about nesting. The root and visibility queries climb through ParentCanvas,
// which remembers its result until the transform's structure version changes.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

const Canvas* Canvas::ParentCanvas() const {
    const uint32_t version = GetTransform().StructureVersion();
    // _parentKnown separates "never looked" from a remembered null, which is a valid answer for a
    // root canvas.
    if (!_parentKnown || _parentVersion != version) {
        // The search starts at the parent object, so that a canvas cannot find itself and make the
        // climbing loops endless.
        Transform* parent = GetGameObject().Parent();
        _parentCanvas =
            parent != nullptr ? parent->GetGameObject().GetComponentInParent<Canvas>() : nullptr;
        _parentVersion = version;
        _parentKnown = true;
    }
    return _parentCanvas;
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas() == nullptr;
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* c = this;
    while (const Canvas* up = c->ParentCanvas()) {
        c = up;
    }
    return c;
}

bool Canvas::IsVisibleInHierarchy() const {
    for (const Canvas* c = this; c != nullptr; c = c->ParentCanvas()) {
        if (!c->IsActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
