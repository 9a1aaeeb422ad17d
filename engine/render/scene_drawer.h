// SceneDrawer: draws every enabled renderer through every enabled camera into a window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/detail/pixel_painter.h"
#include "engine/render/draw_list.h"

struct SDL_Renderer;

namespace Engine {

class Camera;
class Renderer;
class Window;

// What lies under every camera's drawing (the 3-D layer): opaque over the whole window, drawn in
// place of its clear.
class Underlay {
public:
    virtual ~Underlay() = default;
    virtual void DrawUnder(SDL_Renderer* device, int width, int height) = 0;
};

namespace detail {
class DamageRegion;
class TextureCache;
class DrawContextImpl;
class StaticLayerCache;
}  // namespace detail

struct DrawStats {
    int Renderers = 0;
    int Batches = 0;
    int Triangles = 0;
    int StaticRedraws = 0;  // times the static layer was drawn again, since the drawer began
};

class SceneDrawer {
public:
    explicit SceneDrawer(Window& window);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws `underlay` (or nothing, when null) in place of the clear colour. With an underlay
    // every frame counts as changed and the static layer is not kept.
    void SetUnderlay(Underlay* underlay) { _underlay = underlay; }

    // Clears to the sky colour (or the main camera's background, or black) and draws every
    // orthographic camera in depth order (perspective ones draw the 3-D layer). Reads the scene;
    // changes nothing in it. `exact`: the static layer is never shown moved or scaled from an older
    // picture (for a screenshot taken while the camera moves).
    void DrawFrame(bool exact = false) {
        Prepare(exact);
        Submit();
    }
    // DrawFrame in two halves: Prepare collects every camera's triangles without touching the
    // device and tells whether they differ from those Submit drew last; Submit draws them. A
    // frame that is not submitted leaves the drawer as it was.
    bool Prepare(bool exact = false);
    void Submit();
    // After Prepare: adds to `damage` every part of the window whose pixels this frame would
    // change from those Submit drew last (the whole window when it cannot tell).
    void AddDamage(detail::DamageRegion& damage);
    // Submit, drawing only inside `parts` (from AddDamage, y down): the rest of the window must
    // still hold the frame submitted last, which this one matches there.
    void SubmitParts(std::span<const detail::PixelRect> parts);
    // Grows `parts` so that no textured renderer is cut by them; true if they changed.
    bool HoldTextured(std::vector<detail::PixelRect>& parts) const;
    void DrawCamera(const Camera& camera);
    const DrawStats& LastStats() const { return _stats; }

private:
    // What one renderer added to a camera's list, and the device pixels it may touch.
    struct Item {
        const Renderer* Key = nullptr;
        DrawList::Span Span;
        detail::PixelRect Bounds;
        bool Textured = false;  // a copy or textured triangles, which a clip may resample
    };
    struct CameraFrame {
        const Camera* Source = nullptr;
        int ClipX = 0, ClipY = 0, ClipW = 0, ClipH = 0;
        // The camera draws first, over the clear colour, with static renderers beneath the rest:
        // those go through the kept picture of the static layer.
        bool StaticLayer = false;
        DrawList List;            // the others'
        std::vector<Item> Items;  // List, renderer by renderer
        int Renderers = 0;
        bool SameAs(const CameraFrame& other) const;
    };
    // `onClear`: the camera draws first, over the clear colour, so its static layer may be
    // shown from the kept picture.
    void PrepareCamera(const Camera& camera, bool onClear, CameraFrame& frame);
    void SubmitCamera(const CameraFrame& frame);
    void SubmitCameraPart(const CameraFrame& frame, const detail::PixelRect& part,
                          bool& firstStatic);
    // The bookkeeping after a submitted frame: it becomes the one drawn last.
    void EndSubmit();
    // Damage between a camera's frame and the same camera's last one, renderer by renderer.
    void AddItemDamage(const CameraFrame& now, const CameraFrame& then,
                       detail::DamageRegion& damage);
    void ClearOnce();

    Window& _window;
    Underlay* _underlay = nullptr;
    std::unique_ptr<detail::TextureCache> _textures;
    std::unique_ptr<detail::DrawContextImpl> _context;
    std::unique_ptr<detail::StaticLayerCache> _staticLayer;
    Rgba8 _clear{};
    Color _clearColor;
    bool _cleared = true;  // DrawFrame owes the window a clear until this is set
    bool _exact = false;
    std::vector<CameraFrame> _frames;      // prepared
    std::vector<CameraFrame> _lastFrames;  // submitted last
    size_t _frameCount = 0;
    size_t _lastFrameCount = 0;
    Color _lastClearColor;
    int _lastWidth = -1;
    int _lastHeight = -1;
    uint64_t _lastEvictions = 0;
    bool _submitted = false;  // anything submitted yet
    struct SortEntry {
        const Renderer* Item;
        float Depth;
    };
    std::vector<SortEntry> _entries;
    struct KeyIndex {
        const Renderer* Key;
        size_t Index;
    };
    std::vector<KeyIndex> _keys;    // this frame's items of a camera, by key
    std::vector<uint8_t> _matched;  // those matched with one of the last frame
    DrawStats _stats;
};

}  // namespace Engine
