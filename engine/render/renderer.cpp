// Renderer base: material handling and the registry of enabled renderers.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/detail/indexed_registry.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace Engine {
namespace {
std::vector<Renderer*>& Registry() {
    // The pointers are not owned, so each renderer has to leave the list before it dies.
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

Renderer::Renderer() : _material(DefaultMaterial()) {}

Renderer::~Renderer() {
    Unlist();
}

void Renderer::Unlist() {
    detail::UnlistFrom(Registry(), this, &Renderer::_registryIndex);
}

const std::shared_ptr<Material>& Renderer::DefaultMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    // Null falls back to the default material, which keeps `_material` non-null for GetMaterial to
    // copy.
    _material = material != nullptr ? std::move(material) : DefaultMaterial();
    // The new material counts as shared, so the next GetMaterial copies it before handing out
    // something changeable.
    _ownsMaterial = false;
}

Material& Renderer::GetMaterial() {
    if (!_ownsMaterial) {
        // Other users of the shared material are unaffected by changes to the copy. SharedMaterial
        // returns this copy from now on, as both use the same field.
        _material = std::make_shared<Material>(*_material);
        _ownsMaterial = true;
    }
    return *_material;
}

glm::vec3 Renderer::SortPoint() const {
    return GetTransform().Position();
}

const std::vector<Renderer*>& Renderer::AllEnabled() {
    return Registry();
}

void Renderer::OnEnable() {
    detail::ListIn(Registry(), this, &Renderer::_registryIndex);
}

void Renderer::OnDisable() {
    Unlist();
}

}  // namespace Engine
