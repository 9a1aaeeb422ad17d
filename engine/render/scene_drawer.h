// SceneDrawer: draws every enabled renderer through every enabled camera into a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/draw_list.h"

namespace Engine {

class Camera;
class Renderer;
class Window;

namespace detail {
class TextureCache;
class DrawContextImpl;
}  // namespace detail

struct DrawStats {
    int Renderers = 0;
    int Batches = 0;
    int Triangles = 0;
};

class SceneDrawer {
public:
    explicit SceneDrawer(Window& window);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Clears to the sky colour (or the main camera's background, or black) and draws every
    // camera in depth order. Reads the scene; changes nothing in it.
    void DrawFrame();
    void DrawCamera(const Camera& camera);
    const DrawStats& LastStats() const { return _stats; }

private:
    Window& _window;
    std::unique_ptr<detail::TextureCache> _textures;
    std::unique_ptr<detail::DrawContextImpl> _context;
    DrawList _list;
    struct SortEntry {
        const Renderer* Item;
        float Depth;
    };
    std::vector<SortEntry> _entries;
    DrawStats _stats;
};

}  // namespace Engine
