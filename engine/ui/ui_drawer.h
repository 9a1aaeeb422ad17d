// UIDrawer: draws the canvases over the frame the scene drawer made, in screen space.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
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
    Window& _window;
    std::unique_ptr<detail::TextureCache> _textures;
    DrawList _list;
    std::vector<VisibleGraphic> _graphics;
};

}  // namespace Engine
