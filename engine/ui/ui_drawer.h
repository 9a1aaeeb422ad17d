// UIDrawer: draws the canvases over the frame the scene drawer made, in screen space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/detail/pixel_painter.h"
#include "engine/ui/ui_tree.h"

namespace Engine {

class UIImage;
class UIText;
class Window;

namespace detail {
class DamageRegion;
class TextureCache;
}  // namespace detail

class UIDrawer {
public:
    explicit UIDrawer(Window& window);
    ~UIDrawer();
    UIDrawer(const UIDrawer&) = delete;
    UIDrawer& operator=(const UIDrawer&) = delete;

    // Reads the UI; changes nothing in it.
    void DrawFrame() {
        Prepare();
        Submit();
    }
    // DrawFrame in two halves: Prepare lays the frame out without touching the device and
    // tells whether it differs from what Submit drew last; Submit draws it. A frame that is not
    // submitted leaves the drawer as it was.
    bool Prepare();
    void Submit();
    // After Prepare: adds to `damage` every part of the window whose pixels this frame would
    // change from those Submit drew last.
    void AddDamage(detail::DamageRegion& damage) const;
    // Submit, drawing only inside `parts` (y down), over the scene drawn there again.
    void SubmitParts(std::span<const detail::PixelRect> parts);
    // Grows `parts` so that no scaled copy is cut by them; true if they changed.
    bool HoldScaled(std::vector<detail::PixelRect>& parts) const;

private:
    // One drawing step in device pixels; the whole frame's steps are known before the first is
    // drawn, so each can leave out what a later opaque one covers.
    struct Step {
        enum class Kind { Fill, Rounded, Copy, Quad, Text };
        Kind What = Kind::Fill;
        detail::PixelRect Rect;
        Rgba8 Color;
        int Radius = 0;
        int Softness = 0;
        SDL_Texture* Texture = nullptr;
        detail::PixelRect Source;         // Copy
        const Image* Coverage = nullptr;  // Text: its glyphs' coverage, Texture the white text
        glm::vec2 Min{0.0f}, Max{0.0f};   // Quad: device corners, for a scaled copy off the edge
        glm::vec2 UvMax{1.0f};
        size_t CoversAfter = 0;  // later steps' covers start here in _covers
        friend bool operator==(const Step&, const Step&) = default;
    };
    // The same drawing whatever the covers of later steps (those steps are compared too).
    static bool SameLook(const Step& a, const Step& b);
    // The device pixels a step may touch.
    static detail::PixelRect BoundsOf(const Step& step);
    // Where the walk found a graphic: its screen rectangle, scale and drawn alpha.
    struct Placement;
    void EndSubmit();
    // Walks the visible graphics and hands each to the steps of its kind.
    void Collect(const detail::PixelRect& screen);
    // An image's shadow, then its shape or sprite, cut to its fill.
    void AddImage(const UIImage& image, const Placement& at, const detail::PixelRect& screen);
    // The steps of one kind each; `max` is the image's top right corner moved in by the fill.
    // Rounded:
    void AddImageShadow(const UIImage& image, const Placement& at, glm::vec2 max);
    // Fill or Rounded:
    void AddShape(const UIImage& image, const Placement& at, glm::vec2 max);
    // Copy or Quad:
    void AddSprite(const UIImage& image, const Placement& at, glm::vec2 max, float fill,
                   const detail::PixelRect& screen);
    // Text, its shadow first:
    void AddText(const UIText& text, const Placement& at);
    void AddStep(const Step& step);
    void Draw(const Step& step);

    Window& _window;
    std::unique_ptr<detail::TextureCache> _textures;
    detail::PixelPainter _painter;
    std::vector<VisibleGraphic> _graphics;
    std::vector<Step> _steps;
    std::vector<Step> _lastSteps;  // submitted last
    detail::PixelRect _screen;
    detail::PixelRect _lastScreen;
    uint64_t _lastEvictions = 0;
    bool _submitted = false;
    std::vector<detail::PixelRect> _covers;
};

}  // namespace Engine
