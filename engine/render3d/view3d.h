// View3D: the 3-D layer: a hidden GL ES 3 context, an offscreen target at the screen's pixel
// size drawn by every enabled perspective camera, and its copy under the 2-D layers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/scene_drawer.h"

namespace Engine {

namespace detail {
class View3DImpl;
}

struct Render3DStats {
    int DrawCalls = 0;
    size_t Triangles = 0;  // of everything the renderers drew, whether seen or not
    int LiveParticles = 0;
    // Of those, left out before the rasteriser as outside the view.
    size_t TrianglesSkipped = 0;
};

class View3D final : public Underlay {
public:
    // Makes the context on SDL's current video driver (a Window must be open). Null, with
    // "3-D view unavailable: <SDL's reason>" in `error`, when there is no GL.
    static std::unique_ptr<View3D> Create(std::string* error);
    // Whether anything in the scenes needs the 3-D layer: an enabled 3-D renderer.
    static bool Needed();
    // The open view, or null.
    static const View3D* Current();
    // Why the last Create failed ("3-D view unavailable: ..."); empty when none has.
    static const std::string& LastError();
    ~View3D() override;
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;

    // Draws the 3-D renderers through every enabled perspective camera, by depth, into the
    // target at `width` x `height` pixels.
    void Render(int width, int height);
    // Reads the last picture back into the window's texture and copies it over the whole window
    // (the bottom layer of the frame). Draws nothing before the first Render.
    void DrawUnder(SDL_Renderer* device, int width, int height) override;
    // The last picture, top row first; empty before the first Render.
    Image ReadPixels() const;
    // Waits until the rasteriser has drawn the last picture (Render only queues the work):
    // for timing a frame whole.
    void Finish() const;

    // Meshes wholly outside the view are left out before the rasteriser, which would discard
    // them only after their vertex work: on by default; off draws everything, for comparison
    // (the picture is the same).
    void SetCulling(bool on);

    const std::string& RendererName() const;
    const Render3DStats& LastStats() const;

private:
    View3D() = default;
    std::unique_ptr<detail::View3DImpl> _impl;
};

}  // namespace Engine
