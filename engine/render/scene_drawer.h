// SceneDrawer: draws every enabled renderer through every enabled camera into a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/draw_list.h"

namespace Engine {

class Camera;
class Renderer;
class Window;

namespace detail {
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

    // Clears to the sky colour (or the main camera's background, or black) and draws every
    // camera in depth order. Reads the scene; changes nothing in it.
    // `exact`: the static layer is never shown moved or scaled from an older picture (for a
    // screenshot taken while the camera moves).
    void DrawFrame(bool exact = false);
    void DrawCamera(const Camera& camera) { DrawCamera(camera, false); }
    const DrawStats& LastStats() const { return _stats; }

private:
    // `onClear`: the camera draws first, over the clear colour, so its static layer may be
    // shown from the kept picture.
    void DrawCamera(const Camera& camera, bool onClear);
    void ClearOnce();

    Window& _window;
    std::unique_ptr<detail::TextureCache> _textures;
    std::unique_ptr<detail::DrawContextImpl> _context;
    std::unique_ptr<detail::StaticLayerCache> _staticLayer;
    Rgba8 _clear{};
    Color _clearColor;
    bool _cleared = true;  // DrawFrame owes the window a clear until this is set
    bool _exact = false;
    DrawList _list;
    struct SortEntry {
        const Renderer* Item;
        float Depth;
    };
    std::vector<SortEntry> _entries;
    DrawStats _stats;
};

}  // namespace Engine
