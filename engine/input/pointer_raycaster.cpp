// Registry of enabled raycasters.
#include "engine/input/pointer_raycaster.h"

#include <algorithm>

namespace Engine {
namespace {
// Keeps the enabled raycasters in the order they were enabled. AllEnabled hands out the list
// itself, so enabling or disabling a raycaster changes it under a caller that is still looping.
std::vector<PointerRaycaster*>& Registry() {
    static std::vector<PointerRaycaster*> raycasters;
    return raycasters;
}
}  // namespace

const std::vector<PointerRaycaster*>& PointerRaycaster::AllEnabled() {
    return Registry();
}

PointerRaycaster::~PointerRaycaster() {
    // The flag spares the search when OnDisable has already run.
    if (_listed) {
        std::erase(Registry(), this);
    }
}

void PointerRaycaster::OnEnable() {
    Registry().push_back(this);
    _listed = true;
}

void PointerRaycaster::OnDisable() {
    std::erase(Registry(), this);
    _listed = false;
}

}  // namespace Engine
