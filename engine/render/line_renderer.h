// LineRenderer: a polyline with start and end width and colour, solid or with a tiled texture.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/color.h"
#include "engine/render/renderer.h"

namespace Engine {

// How the material's "_MainTex" runs along the line: stretched once over the whole length
// (times the texture's horizontal scale), or repeated per world unit of length (times the
// scale). Without a texture the line is solid with soft edges.
enum class LineTextureMode { Stretch, Tile };

class LineRenderer final : public Renderer {
    ENGINE_TYPE(Engine::LineRenderer, Renderer)
public:
    int PositionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int count);
    glm::vec3 GetPosition(int index) const { return _positions.at(static_cast<size_t>(index)); }
    void SetPosition(int index, const glm::vec3& position);
    void SetPositions(std::span<const glm::vec3> positions);
    const std::vector<glm::vec3>& Positions() const { return _positions; }

    // World points when true (the default), else local to the object's transform.
    bool UseWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool world) { _useWorldSpace = world; }

    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetStartWidth(float width) { _startWidth = width; }
    void SetEndWidth(float width) { _endWidth = width; }
    Color StartColor() const { return _startColor; }
    Color EndColor() const { return _endColor; }
    void SetStartColor(Color color) { _startColor = color; }
    void SetEndColor(Color color) { _endColor = color; }

    // Joins the last point back to the first (solid lines).
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    LineTextureMode TextureMode() const { return _textureMode; }
    void SetTextureMode(LineTextureMode mode) { _textureMode = mode; }

    void Emit(DrawContext& context) const override;
    glm::vec3 SortPoint() const override;

private:
    void EmitTextured(DrawContext& context, std::span<const glm::vec3> world,
                      std::span<const float> distances) const;

    std::vector<glm::vec3> _positions;
    bool _useWorldSpace = true;
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
    LineTextureMode _textureMode = LineTextureMode::Stretch;
    bool _loop = false;
};

}  // namespace Engine
