// UIDrawer: draws the canvases over the frame the scene drawer made, in screen space.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/detail/pixel_painter.h"
#include "engine/ui/ui_tree.h"

namespace Engine {

class Window;

namespace detail {
class TextureCache;
}

class UIDrawer {
public:
    explicit UIDrawer(Window& window);
    ~UIDrawer();
    UIDrawer(const UIDrawer&) = delete;
    UIDrawer& operator=(const UIDrawer&) = delete;

    // Reads the UI; changes nothing in it.
    void DrawFrame();

private:
    // One drawing step in device pixels; the whole frame's steps are known before the first is
    // drawn, so each can leave out what a later opaque one covers.
    struct Step {
        enum class Kind { Fill, Rounded, Copy, Quad };
        Kind What = Kind::Fill;
        detail::PixelRect Rect;
        Rgba8 Color;
        int Radius = 0;
        int Softness = 0;
        SDL_Texture* Texture = nullptr;
        detail::PixelRect Source;        // Copy
        glm::vec2 Min{0.0f}, Max{0.0f};  // Quad: device corners, for a scaled copy off the edge
        glm::vec2 UvMax{1.0f};
        size_t CoversAfter = 0;  // later steps' covers start here in _covers
    };
    void Collect(const detail::PixelRect& screen);
    void AddStep(const Step& step);
    void Draw(const Step& step);

    Window& _window;
    std::unique_ptr<detail::TextureCache> _textures;
    detail::PixelPainter _painter;
    std::vector<VisibleGraphic> _graphics;
    std::vector<Step> _steps;
    std::vector<detail::PixelRect> _covers;
};

}  // namespace Engine
