// Renderer3D: the registry of enabled 3-D renderers.
#include "engine/render3d/renderer3d.h"

#include "engine/core/transform.h"

namespace Engine {
namespace {
std::vector<Renderer3D*>& Registry() {
    static std::vector<Renderer3D*> renderers;
    return renderers;
}
}  // namespace

Renderer3D::~Renderer3D() {
    Unlist();
}

void Renderer3D::Unlist() {
    if (_registryIndex < 0) {
        return;
    }
    auto& registry = Registry();
    const auto index = static_cast<size_t>(_registryIndex);
    registry[index] = registry.back();
    registry[index]->_registryIndex = _registryIndex;
    registry.pop_back();
    _registryIndex = -1;
}

glm::vec3 Renderer3D::SortPoint() const {
    return GetTransform().Position();
}

const std::vector<Renderer3D*>& Renderer3D::AllEnabled() {
    return Registry();
}

void Renderer3D::OnEnable() {
    if (_registryIndex < 0) {
        _registryIndex = static_cast<int>(Registry().size());
        Registry().push_back(this);
    }
    OnRendererEnable();
}

void Renderer3D::OnDisable() {
    Unlist();
    OnRendererDisable();
}

}  // namespace Engine
