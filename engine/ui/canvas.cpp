// Canvas registry and its place in the hierarchy.
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Engine {
namespace {

// Keeps the list of existing canvases and answers where a canvas stands in the hierarchy.
// Construction and destruction maintain the list; the queries climb from canvas to canvas on each
// call, with nothing cached.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

const Canvas* ParentCanvas(const Canvas& canvas) {
    // Starting at the parent leaves the canvas itself out; finding itself would keep RootCanvas
    // looping forever.
    Transform* parent = canvas.GetGameObject().Parent();
    return parent != nullptr ? parent->GetGameObject().GetComponentInParent<Canvas>() : nullptr;
}

}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

// This is the live list: creating or destroying a canvas while iterating over it invalidates the
// iteration.
const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas(*this) == nullptr;
}

const Canvas* Canvas::RootCanvas() const {
    const Canvas* c = this;
    while (const Canvas* up = ParentCanvas(*c)) {
        c = up;
    }
    return c;
}

bool Canvas::IsVisibleInHierarchy() const {
    for (const Canvas* c = this; c != nullptr; c = ParentCanvas(*c)) {
        if (!c->IsActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
