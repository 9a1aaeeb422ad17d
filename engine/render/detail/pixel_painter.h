// Whole-pixel drawing on the device: fills, unscaled copies and rounded rectangles, each kept to
// what the software renderer has a fast path for, and leaving out pixels that a later opaque
// shape replaces anyway.
#pragma once

#include <span>
#include <vector>

#include "engine/render/image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine::detail {

class TextureCache;

// Device pixels, y down, half open: [X0, X1) x [Y0, Y1).
struct PixelRect {
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;
    int Y1 = 0;

    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
    int Width() const { return X1 - X0; }
    int Height() const { return Y1 - Y0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// Appends to `out` the parts of `rect` outside every hole (at most four per hole, no overlap).
// `scratch` is working space; both keep their capacity between calls.
void Subtract(const PixelRect& rect, std::span<const PixelRect> holes, std::vector<PixelRect>& out,
              std::vector<PixelRect>& scratch);

// The pixels a rounded rectangle of that colour sets to its own colour with nothing of what was
// beneath showing: none unless it is opaque; else its middle cross (edges included where they
// are solid), as at most two rectangles appended to `out`.
void OpaqueCover(const PixelRect& rect, int radius, int softness, Rgba8 color, TextureCache& masks,
                 std::vector<PixelRect>& out);

class PixelPainter {
public:
    PixelPainter(SDL_Renderer* device, TextureCache& textures)
        : _device(device), _textures(textures) {}

    // Drawing is clipped to `screen`; the holes apply until the next call. On the software
    // renderer drawing into its window, fills and rounded rectangles are written into the
    // window's pixels directly (after what the device has queued): its own fills store each
    // pixel past the cache, several times slower than a plain loop.
    void Begin(const PixelRect& screen);
    // Drawing kept inside `clip` as well (the device's clip is set to it until End).
    void Begin(const PixelRect& screen, const PixelRect& clip);
    void End();
    // Pixels left alone by the following fills and rounded rectangles (a later shape paints them
    // opaque). Kept by reference until replaced.
    void SetHoles(std::span<const PixelRect> holes) { _holes = holes; }

    void Fill(const PixelRect& rect, Rgba8 color);
    // A rounded rectangle from the cached mask of that radius and softness (see rounded_mask.h):
    // the corners copied from a texture of the mask in this colour, the straight edges as rows
    // and columns of one alpha each, the middle as one fill.
    void Rounded(const PixelRect& rect, int radius, int softness, Rgba8 color);
    // `source` of the texture onto `dest` (scaled if they differ), its colours times
    // `modulation`'s, blended.
    void Copy(SDL_Texture* texture, const PixelRect& source, const PixelRect& dest,
              Rgba8 modulation);
    // Text onto `dest` (its size) in `color`, alpha included: its glyphs' `coverage` blended
    // into the window's pixels as a rounded rectangle's mask is, else the white `texture` of it
    // modulated. One way for every colour, so the pixels never depend on the frames before.
    void Text(const Image& coverage, SDL_Texture* texture, const PixelRect& dest, Rgba8 color);
    // Two textured triangles, for what a copy cannot do; `xy` and `uv` are four corners.
    void Quad(SDL_Texture* texture, const float* xy, const float* uv, Rgba8 color);

private:
    void FillMinusHoles(const PixelRect& rect, Rgba8 color);
    void CopyMinusHoles(SDL_Texture* texture, int srcX, int srcY, const PixelRect& dst);
    // The mask's texels from (srcX, srcY) on, in `color`, blended into the window's pixels.
    void BlendMaskMinusHoles(const Image& mask, Rgba8 color, int srcX, int srcY,
                             const PixelRect& dst);
    // The window's pixels once what the device has queued is drawn; null when they cannot be
    // written directly.
    uint32_t* DirectPixels(int* pitch);
    // The holes meeting `bounds`, into _near.
    void NearHoles(const PixelRect& bounds);

    SDL_Renderer* _device;
    TextureCache& _textures;
    PixelRect _screen;
    PixelRect _clip;
    bool _clipped = false;
    std::span<const PixelRect> _holes;
    bool _direct = false;
    bool _queued = false;  // device commands not drawn yet
    SDL_Surface* _surface = nullptr;
    std::vector<PixelRect> _near;
    std::vector<PixelRect> _pieces;
    std::vector<PixelRect> _scratch;
};

}  // namespace Engine::detail
