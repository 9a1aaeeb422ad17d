// Material: how a renderer's pixels are coloured, as named colour, float and texture properties.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/color.h"

namespace Engine {

class Sprite;

// Properties are looked up by an identifier made once from the name (PropertyToID), or by the
// name itself. The drawing uses "_Color" (multiplied into every vertex colour), "_MainTex"
// (texture, scale as tiling, offset) and the float named as the fade-out property, if any;
// every other property is data for the game to read back.
class Material {
public:
    explicit Material(std::string shaderName = "Sprites/Default");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static int PropertyToID(std::string_view name);
    static std::string_view PropertyName(int id);

    const std::string& ShaderName() const { return _shaderName; }
    void SetShaderName(std::string name) { _shaderName = std::move(name); }
    // Takes over the shader and every property of `other`, as a variant material is applied.
    void CopyPropertiesFrom(const Material& other);

    bool HasColor(int id) const;
    Color GetColor(int id) const;  // white when unset
    void SetColor(int id, Color value);
    bool HasFloat(int id) const;
    float GetFloat(int id) const;  // 0 when unset
    void SetFloat(int id, float value);
    bool HasTexture(int id) const;
    std::shared_ptr<const Sprite> GetTexture(int id) const;
    void SetTexture(int id, std::shared_ptr<const Sprite> texture);
    glm::vec2 GetTextureScale(int id) const;  // (1, 1) when unset
    void SetTextureScale(int id, glm::vec2 scale);
    glm::vec2 GetTextureOffset(int id) const;
    void SetTextureOffset(int id, glm::vec2 offset);

    bool HasColor(std::string_view name) const { return HasColor(PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    void SetColor(std::string_view name, Color v) { SetColor(PropertyToID(name), v); }
    bool HasFloat(std::string_view name) const { return HasFloat(PropertyToID(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    glm::vec2 GetTextureScale(std::string_view n) const { return GetTextureScale(PropertyToID(n)); }
    void SetTextureScale(std::string_view n, glm::vec2 s) { SetTextureScale(PropertyToID(n), s); }

    // "_Color" and "_MainTex".
    static int ColorId();
    static int MainTexId();
    Color MainColor() const { return GetColor(ColorId()); }
    void SetMainColor(Color c) { SetColor(ColorId(), c); }
    std::shared_ptr<const Sprite> MainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(std::shared_ptr<const Sprite> t) { SetTexture(MainTexId(), std::move(t)); }
    glm::vec2 MainTextureScale() const { return GetTextureScale(MainTexId()); }
    glm::vec2 MainTextureOffset() const { return GetTextureOffset(MainTexId()); }

    // Names the float that fades whatever is drawn with this material out: 0 (or unset) draws
    // it whole, 1 not at all, values between scale its opacity. -1 names none.
    void SetFadeOutProperty(int id) { _fadeOutId = id; }
    int FadeOutProperty() const { return _fadeOutId; }
    // What the fade leaves of the opacity, 0 to 1.
    float Opacity() const;
    // "_Color" as drawn: its alpha times Opacity(). A renderer multiplies it into its colours.
    Color Tint() const;

private:
    template <class T>
    struct Slot {
        int Id;
        T Value;
    };
    struct TextureSlot {
        int Id;
        std::shared_ptr<const Sprite> Texture;
        glm::vec2 Scale{1.0f};
        glm::vec2 Offset{0.0f};
    };
    TextureSlot* FindTexture(int id);
    const TextureSlot* FindTexture(int id) const;
    TextureSlot& EnsureTexture(int id);

    std::string _shaderName;
    std::vector<Slot<Color>> _colors;
    std::vector<Slot<float>> _floats;
    std::vector<TextureSlot> _textures;
    int _fadeOutId = -1;
};

}  // namespace Engine
