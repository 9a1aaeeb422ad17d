// Renderer3D: the registry of enabled 3-D renderers.
#include "engine/render3d/renderer3d.h"

#include "engine/core/detail/indexed_registry.h"
#include "engine/core/transform.h"

namespace Engine {
namespace {
// Holds the single list of enabled renderers that AllEnabled exposes. OnEnable adds the object
// before calling the subclass hook, and OnDisable removes it before calling the other, so a hook
// sees the list already up to date. Each renderer carries its own registry index for the helpers.
std::vector<Renderer3D*>& Registry() {
    static std::vector<Renderer3D*> renderers;
    return renderers;
}
}  // namespace

// The list holds raw pointers, so an entry must not outlive its renderer.
Renderer3D::~Renderer3D() {
    Unlist();
}

void Renderer3D::Unlist() {
    detail::UnlistFrom(Registry(), this, &Renderer3D::_registryIndex);
}

glm::vec3 Renderer3D::SortPoint() const {
    return GetTransform().Position();
}

bool Renderer3D::DrawsWith(const Renderer3D&) const {
    return false;
}

void Renderer3D::DrawGroup(Pass3D& pass, std::span<const Renderer3D* const> group) const {
    for (const Renderer3D* r : group) {
        r->Draw(pass);
    }
}

const std::vector<Renderer3D*>& Renderer3D::AllEnabled() {
    return Registry();
}

void Renderer3D::OnEnable() {
    detail::ListIn(Registry(), this, &Renderer3D::_registryIndex);
    OnRendererEnable();
}

void Renderer3D::OnDisable() {
    Unlist();
    OnRendererDisable();
}

}  // namespace Engine
