// MaterialPropertyBlock: one renderer's own values for material properties, laid over the
// shared material when it draws (so many renderers share a material and still differ).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/color.h"

namespace Engine {

class GpuTexture;

class MaterialPropertyBlock {
public:
    bool Empty() const { return _floats.empty() && _vectors.empty() && _textures.empty(); }
    // How many properties the block holds.
    size_t Count() const { return _floats.size() + _vectors.size() + _textures.size(); }
    void Clear();

    void SetFloat(int id, float value);
    void SetColor(int id, Color value) { SetVector(id, {value.r, value.g, value.b, value.a}); }
    void SetVector(int id, glm::vec4 value);
    void SetTexture(int id, std::shared_ptr<const GpuTexture> texture);
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, Color value);
    void SetVector(std::string_view name, glm::vec4 value);
    void SetTexture(std::string_view name, std::shared_ptr<const GpuTexture> texture);

    // Null when the block does not hold the property.
    const float* FindFloat(int id) const;
    const glm::vec4* FindVector(int id) const;
    const GpuTexture* FindTexture(int id) const;
    float GetFloat(std::string_view name) const;  // 0 when unset

private:
    template <class T>
    struct Slot {
        int Id;
        T Value;
    };
    std::vector<Slot<float>> _floats;
    std::vector<Slot<glm::vec4>> _vectors;
    std::vector<Slot<std::shared_ptr<const GpuTexture>>> _textures;
};

}  // namespace Engine
