// Material properties and the process-wide table of property names.
#include "engine/render/material.h"

#include <algorithm>
#include <unordered_map>

namespace Engine {
namespace {

// Property names become small integers through one table shared by the whole process. Each
// material keeps its colours, floats and textures in short vectors searched by that integer.
// Getters fall back to a default when nothing is set, and setters overwrite the slot or append
// one. Tint joins the main colour with the fade for the renderers.
struct NameTable {
    std::unordered_map<std::string, int> Ids;
    // Names[id] is the reverse of Ids, so both must grow together.
    std::vector<std::string> Names;
};

NameTable& Names() {
    static NameTable table;
    return table;
}

// Gives a const pointer for const slots, and null when the id is absent. Appending a slot may move
// the vector and invalidate the pointer.
template <class Slots>
auto* FindSlot(Slots& slots, int id) {
    auto it = std::find_if(slots.begin(), slots.end(), [id](const auto& s) { return s.Id == id; });
    return it == slots.end() ? nullptr : &*it;
}

}  // namespace

Material::Material(std::string shaderName) : _shaderName(std::move(shaderName)) {}

int Material::PropertyToID(std::string_view name) {
    NameTable& table = Names();
    std::string key(name);
    if (auto it = table.Ids.find(key); it != table.Ids.end()) {
        return it->second;
    }
    // The next free position is the id, so the first name gets 0 and the second 1.
    const int id = static_cast<int>(table.Names.size());
    // Must copy the key before the next line moves it away.
    table.Names.push_back(key);
    table.Ids.emplace(std::move(key), id);
    return id;
}

std::string_view Material::PropertyName(int id) {
    const NameTable& table = Names();
    // An unknown id, such as -1, gives an empty view.
    return id >= 0 && static_cast<size_t>(id) < table.Names.size() ? table.Names[id]
                                                                   : std::string_view();
}

int Material::ColorId() {
    // Looked up on the first call only; later calls skip the table.
    static const int id = PropertyToID("_Color");
    return id;
}

int Material::MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

// The fade-out id is copied as well, and textures are shared, not duplicated.
void Material::CopyPropertiesFrom(const Material& other) {
    *this = other;
}

float Material::Opacity() const {
    if (_fadeOutId < 0) {
        return 1.0f;
    }
    // A fade of 0.25 leaves 0.75, 3 is cut to 1 and leaves 0, and a negative value leaves 1.
    const float fade = GetFloat(_fadeOutId);
    // NaN fades nothing rather than poisoning every colour drawn.
    return fade > 0.0f ? 1.0f - std::min(fade, 1.0f) : 1.0f;
}

Color Material::Tint() const {
    const Color c = MainColor();
    return _fadeOutId < 0 ? c : c.WithAlpha(c.a * Opacity());
}

bool Material::HasColor(int id) const {
    return FindSlot(_colors, id) != nullptr;
}

Color Material::GetColor(int id) const {
    const auto* slot = FindSlot(_colors, id);
    return slot != nullptr ? slot->Value : Color::White();
}

void Material::SetColor(int id, Color value) {
    if (auto* slot = FindSlot(_colors, id)) {
        slot->Value = value;
    } else {
        _colors.push_back({id, value});
    }
}

bool Material::HasFloat(int id) const {
    return FindSlot(_floats, id) != nullptr;
}

float Material::GetFloat(int id) const {
    const auto* slot = FindSlot(_floats, id);
    return slot != nullptr ? slot->Value : 0.0f;
}

void Material::SetFloat(int id, float value) {
    if (auto* slot = FindSlot(_floats, id)) {
        slot->Value = value;
    } else {
        _floats.push_back({id, value});
    }
}

Material::TextureSlot* Material::FindTexture(int id) {
    return FindSlot(_textures, id);
}
const Material::TextureSlot* Material::FindTexture(int id) const {
    return FindSlot(_textures, id);
}

// Lets scale or offset be set before the texture: the new slot has no texture, scale 1 and offset
// 0. Use the reference at once, as adding another slot may move it.
Material::TextureSlot& Material::EnsureTexture(int id) {
    if (TextureSlot* slot = FindTexture(id)) {
        return *slot;
    }
    _textures.push_back({id, nullptr});
    return _textures.back();
}

bool Material::HasTexture(int id) const {
    const TextureSlot* slot = FindTexture(id);
    // A slot made just for a scale or offset holds a null texture, so finding the slot is not
    // enough.
    return slot != nullptr && slot->Texture != nullptr;
}

std::shared_ptr<const Sprite> Material::GetTexture(int id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->Texture : nullptr;
}

void Material::SetTexture(int id, std::shared_ptr<const Sprite> texture) {
    EnsureTexture(id).Texture = std::move(texture);
}

glm::vec2 Material::GetTextureScale(int id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->Scale : glm::vec2(1.0f);
}

void Material::SetTextureScale(int id, glm::vec2 scale) {
    EnsureTexture(id).Scale = scale;
}

glm::vec2 Material::GetTextureOffset(int id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->Offset : glm::vec2(0.0f);
}

void Material::SetTextureOffset(int id, glm::vec2 offset) {
    EnsureTexture(id).Offset = offset;
}

}  // namespace Engine
