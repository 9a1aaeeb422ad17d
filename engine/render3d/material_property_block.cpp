// MaterialPropertyBlock: a few named values, looked up by property identifier.
#include "engine/render3d/material_property_block.h"

#include "engine/render/material.h"
#include "engine/render3d/gpu.h"

namespace Engine {
namespace {
// Keeps property values in three flat lists, one each for floats, vectors and textures, searched
// linearly by identifier. Setters given a name turn it into an identifier through
// Material::PropertyToID and forward to the identifier versions, which end in Put; lookups end in
// Find. Colours are stored as vectors, so a colour and a vector set under one identifier share a
// slot, while a float under it is kept apart.
template <class Slots, class T>
void Put(Slots& slots, int id, T value) {
    for (auto& slot : slots) {
        if (slot.Id == id) {
            slot.Value = std::move(value);
            return;
        }
    }
    slots.push_back({id, std::move(value)});
}
// The result points into the vector's storage, so a later Put that adds a slot, or a Clear, can
// leave it dangling.
template <class Slots>
auto Find(const Slots& slots, int id) -> decltype(&slots.front().Value) {
    for (const auto& slot : slots) {
        if (slot.Id == id) {
            return &slot.Value;
        }
    }
    return nullptr;
}
}  // namespace

void MaterialPropertyBlock::Clear() {
    _floats.clear();
    _vectors.clear();
    _textures.clear();
}

void MaterialPropertyBlock::SetFloat(int id, float value) {
    Put(_floats, id, value);
}
void MaterialPropertyBlock::SetVector(int id, glm::vec4 value) {
    Put(_vectors, id, value);
}
void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<const GpuTexture> texture) {
    Put(_textures, id, std::move(texture));
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(Material::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetColor(std::string_view name, Color value) {
    SetColor(Material::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetVector(std::string_view name, glm::vec4 value) {
    SetVector(Material::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetTexture(std::string_view name,
                                       std::shared_ptr<const GpuTexture> texture) {
    SetTexture(Material::PropertyToID(name), std::move(texture));
}

const float* MaterialPropertyBlock::FindFloat(int id) const {
    return Find(_floats, id);
}
const glm::vec4* MaterialPropertyBlock::FindVector(int id) const {
    return Find(_vectors, id);
}
// Null both when there is no slot and when the slot holds a null texture; the caller gets no share
// in ownership.
const GpuTexture* MaterialPropertyBlock::FindTexture(int id) const {
    const auto* slot = Find(_textures, id);
    return slot != nullptr ? slot->get() : nullptr;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const float* v = FindFloat(Material::PropertyToID(name));
    return v != nullptr ? *v : 0.0f;
}

}  // namespace Engine
