// DrawContext: what a renderer sees while it adds its triangles for one camera.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/color.h"
#include "engine/render/draw_list.h"

struct SDL_Texture;

namespace Engine {

class Camera;
class Sprite;

struct TextTexture {
    SDL_Texture* Texture = nullptr;
    int Width = 0;  // pixels
    int Height = 0;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    const Camera& GetCamera() const { return *_camera; }
    DrawList& List() { return *_list; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    // A world point in device pixels (y down) and its distance in front of the camera.
    glm::vec2 ToPixels(const glm::vec3& world) const;
    float Depth(const glm::vec3& world) const;
    // A colour as the device draws it at `depth`: fog applied, bytes.
    Rgba8 Shade(const Color& color, float depth) const;

    virtual SDL_Texture* TextureFor(const Sprite& sprite) = 0;
    // White text, to be tinted by vertex colour; empty on failure.
    virtual TextTexture TextFor(std::string_view text, int pixelSize) = 0;

    // Scratch space for renderers, reused across renderers and frames.
    std::vector<glm::vec2>& ScratchPoints() { return _scratchPoints; }
    std::vector<glm::vec2>& ScratchNormals() { return _scratchNormals; }
    std::vector<float>& ScratchFloats() { return _scratchFloats; }
    std::vector<float>& ScratchWidths() { return _scratchWidths; }
    std::vector<glm::vec3>& ScratchWorld() { return _scratchWorld; }
    std::vector<Rgba8>& ScratchColors() { return _scratchColors; }

protected:
    void Begin(const Camera& camera, DrawList& list);

private:
    const Camera* _camera = nullptr;
    DrawList* _list = nullptr;
    float _pixelsPerUnit = 1.0f;
    // World to device pixels: x and y rows of an affine map, plus depth.
    glm::vec3 _rowX{0.0f}, _rowY{0.0f}, _rowZ{0.0f};
    float _offX = 0.0f, _offY = 0.0f, _offZ = 0.0f;
    bool _fog = false;
    Color _fogColor;
    float _fogStart = 0.0f;
    float _fogEnd = 1.0f;
    std::vector<glm::vec2> _scratchPoints;
    std::vector<glm::vec2> _scratchNormals;
    std::vector<float> _scratchFloats;
    std::vector<float> _scratchWidths;
    std::vector<glm::vec3> _scratchWorld;
    std::vector<Rgba8> _scratchColors;
};

}  // namespace Engine
