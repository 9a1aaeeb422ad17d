// The picture of a camera's static renderers, kept between frames on the device.
#pragma once

#include "engine/render/draw_list.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace Engine::detail {

// Holds the clear colour and the static renderers' triangles as last drawn, with a margin
// around the screen. Each frame it is given the triangles again: the same ones are shown from
// the picture; the same ones moved (a pan) are shown shifted by whole pixels, and scaled (a
// zoom) the picture is shown scaled, while the camera moves; anything else, or a camera that
// came to rest off the drawn view, is drawn again.
class StaticLayerCache {
public:
    explicit StaticLayerCache(SDL_Renderer* device) : _device(device) {}
    ~StaticLayerCache();
    StaticLayerCache(const StaticLayerCache&) = delete;
    StaticLayerCache& operator=(const StaticLayerCache&) = delete;

    // The list to fill with this frame's static triangles (cleared).
    DrawList& Begin();
    // Puts the static layer on the current target, replacing whatever is inside `clip` (device
    // pixels, y down). False if the device cannot keep a picture: draw normally then.
    // `exact`: redraw rather than show an older picture moved or scaled.
    bool Show(const SDL_Rect& clip, Rgba8 clear, int width, int height, bool exact = false);

    // As Show when ShowsAsLast holds, inside `clip` only: for each part of the window drawn
    // again, `first` for the frame's first part.
    void ShowPart(const SDL_Rect& clip, int width, int height, bool first);

    // This frame's triangles, as given since Begin (until Show takes them).
    const DrawList& Current() const { return _current; }
    // Show would put up the very picture it put up last time: the same triangles as drawn,
    // on the same target, shown last time unmoved.
    bool ShowsAsLast(Rgba8 clear, int width, int height) const;

    int Redraws() const { return _redraws; }

private:
    bool Redraw(Rgba8 clear, int width, int height);
    // The scale and shift from the drawn triangles to `list`'s, if that is all that changed.
    bool FitFromDrawn(const DrawList& list, float& scale, float& dx, float& dy) const;

    SDL_Renderer* _device;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0;
    int _textureHeight = 0;
    int _margin = 0;
    DrawList _current;   // this frame's triangles
    DrawList _previous;  // last frame's
    DrawList _drawn;     // those in the picture
    Rgba8 _drawnClear{};
    int _drawnWidth = 0;
    int _drawnHeight = 0;
    bool _valid = false;
    bool _shownAsDrawn = false;  // the last Show put the picture up unmoved and unscaled
    int _redraws = 0;
};

}  // namespace Engine::detail
