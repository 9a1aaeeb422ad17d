// Pixel painter over SDL's renderer. On the software renderer an opaque fill is a plain store, a
// translucent fill one blend per pixel, and an unscaled copy of a pre-tinted texture a blit
// without colour modulation: several times cheaper than textured triangles, which are mapped
// pixel by pixel with a division per texel.
#include "engine/render/detail/pixel_painter.h"

#include <algorithm>

#include <SDL.h>

#include "engine/render/detail/rounded_mask.h"
#include "engine/render/detail/texture_cache.h"

namespace Engine::detail {
namespace {

// Strict comparisons suit half-open rectangles: [0, 4) and [4, 8) share an edge but no pixel, so
// they do not meet and Subtract keeps such a piece whole.
bool Meets(const PixelRect& a, const PixelRect& b) {
    return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

// Alpha of a mask texel drawn in a colour of alpha `a`, as the device's modulation gives it.
uint8_t Modulated(uint8_t coverage, uint8_t a) {
    // The division drops the remainder: coverage 128 in alpha 128 gives 16384 / 255 = 64. Full
    // coverage returns `a` itself, so the solid parts of an opaque shape stay at 255.
    return static_cast<uint8_t>(coverage * a / 255);
}

// Blends `a` of the colour whose red and blue are `rb` (0x00RR00BB) and green `g` (0x0000GG00)
// into a 0x00RRGGBB pixel: both pairs of channels at once, each sum below 2^16 in its lane, and
// x / 255 as (x + 1 + x / 256) / 256, exact for these sums.
inline uint32_t Over(uint32_t d, uint32_t rb, uint32_t g, uint32_t a) {
    const uint32_t inverse = 255 - a;
    uint32_t xrb = (d & 0xff00ffu) * inverse + rb * a;
    uint32_t xg = (d & 0xff00u) * inverse + g * a;
    // With 255 over 0 at alpha 128 a lane holds 32640; adding 1 and 32640 / 256 = 127 gives 32768,
    // and the shift leaves 128. The inner mask keeps the red lane's low bits out of the blue one.
    xrb = (xrb + 0x10001u + ((xrb >> 8) & 0xff00ffu)) >> 8;
    xg = (xg + 0x100u + ((xg >> 8) & 0xff00u)) >> 8;
    return (xrb & 0xff00ffu) | (xg & 0xff00u);
}

// `color` over a row of 0x00RRGGBB pixels.
void BlendRow(uint32_t* row, int count, Rgba8 color) {
    const uint32_t rb = uint32_t{color.r} << 16 | color.b;
    const uint32_t g = uint32_t{color.g} << 8;
    for (int x = 0; x < count; ++x) {
        row[x] = Over(row[x], rb, g, color.a);
    }
}
}  // namespace

// Rectangles that do not meet give an inverted result, e.g. X from 6 to 4 for [0, 4) and [6, 8),
// so test Empty() before using its size.
PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.X0, b.X0), std::max(a.Y0, b.Y0), std::min(a.X1, b.X1), std::min(a.Y1, b.Y1)};
}

// Cuts the running set of pieces by one hole after another. A 10 x 10 rectangle with the hole {3,
// 3, 6, 6} becomes {0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 3, 6} and {6, 3, 10, 6}: 91 pixels, each
// in one piece, so a translucent fill blends none twice.
void Subtract(const PixelRect& rect, std::span<const PixelRect> holes, std::vector<PixelRect>& out,
              std::vector<PixelRect>& scratch) {
    if (rect.Empty()) {
        return;
    }
    // What `out` already holds stays in front, untouched; only the pieces from `first` on are cut
    // and replaced.
    const size_t first = out.size();
    out.push_back(rect);
    for (const PixelRect& hole : holes) {
        scratch.clear();
        for (size_t i = first; i < out.size(); ++i) {
            // The reference stays valid because new pieces go to `scratch` while this loop reads
            // `out`.
            const PixelRect& p = out[i];
            if (!Meets(p, hole)) {
                scratch.push_back(p);
                continue;
            }
            const PixelRect in = Intersection(p, hole);
            // Full-width bands above and below, then the sides of the middle band.
            if (p.Y0 < in.Y0) {
                scratch.push_back({p.X0, p.Y0, p.X1, in.Y0});
            }
            if (in.Y1 < p.Y1) {
                scratch.push_back({p.X0, in.Y1, p.X1, p.Y1});
            }
            if (p.X0 < in.X0) {
                scratch.push_back({p.X0, in.Y0, in.X0, in.Y1});
            }
            if (in.X1 < p.X1) {
                scratch.push_back({in.X1, in.Y0, p.X1, in.Y1});
            }
        }
        out.resize(first);
        out.insert(out.end(), scratch.begin(), scratch.end());
        if (out.size() == first) {
            return;
        }
    }
}

// Takes radius and mask the same way as Rounded, so the cover matches what is painted. Radius 8
// and softness 4 on {0, 0, 40, 30} give corners of 10 and 4 rows short of solid: {4, 10, 36, 20}
// and {10, 4, 30, 26}. The two overlap in the middle, which Subtract copes with.
void OpaqueCover(const PixelRect& rect, int radius, int softness, Rgba8 color, TextureCache& masks,
                 std::vector<PixelRect>& out) {
    if (color.a != 255 || rect.Width() < 2 || rect.Height() < 2) {
        return;
    }
    const int r = FittingRadius(radius, softness, static_cast<float>(rect.Width()),
                                static_cast<float>(rect.Height()));
    const RoundedMask& mask = masks.Mask(r, softness);
    const int c = mask.Corner;
    if (mask.Picture.At(c, c).a != 255) {
        return;
    }
    // The straight edges' profile rises to opaque; rows before that let the background through.
    int soft = 0;
    while (soft < c && mask.Picture.At(c, soft).a != 255) {
        ++soft;
    }
    const PixelRect across{rect.X0 + soft, rect.Y0 + c, rect.X1 - soft, rect.Y1 - c};
    const PixelRect down{rect.X0 + c, rect.Y0 + soft, rect.X1 - c, rect.Y1 - soft};
    if (!across.Empty()) {
        out.push_back(across);
    }
    if (!down.Empty()) {
        out.push_back(down);
    }
}

void PixelPainter::Begin(const PixelRect& screen) {
    Begin(screen, screen);
}

// Forgets what belonged to the previous target: the holes, which point into the caller's storage,
// and the surface, which SDL may replace when the window changes size. Holes must therefore be set
// after this call.
void PixelPainter::Begin(const PixelRect& screen, const PixelRect& clip) {
    _screen = screen;
    _clip = Intersection(clip, screen);
    _holes = {};
    _surface = nullptr;
    _queued = true;
    SDL_RendererInfo info;
    SDL_Rect view;
    SDL_RenderGetViewport(_device, &view);
    // Raw writes bypass the device's target, clip and viewport, so they are allowed only where
    // those change nothing. The test has to run before the clip below is set, or a clipped Begin
    // would rule out direct drawing.
    _direct =
        SDL_GetRendererInfo(_device, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
        SDL_GetRenderTarget(_device) == nullptr && SDL_RenderGetWindow(_device) != nullptr &&
        !SDL_RenderIsClipEnabled(_device) && view.x == 0 && view.y == 0 &&
        view.w == screen.Width() && view.h == screen.Height() && screen.X0 == 0 && screen.Y0 == 0;
    // What goes through the device is kept inside the clip by the device; the rest by _clip.
    _clipped = !(_clip == screen);
    if (_clipped) {
        const SDL_Rect r{_clip.X0, _clip.Y0, _clip.Width(), _clip.Height()};
        SDL_RenderSetClipRect(_device, &r);
    }
}

void PixelPainter::End() {
    if (_clipped) {
        SDL_RenderSetClipRect(_device, nullptr);
        _clipped = false;
    }
}

uint32_t* PixelPainter::DirectPixels(int* pitch) {
    if (!_direct) {
        return nullptr;
    }
    // Queued commands come first in drawing order: left waiting, they would be drawn later, over
    // the pixels written directly.
    if (_queued) {
        SDL_RenderFlush(_device);
        _queued = false;
    }
    if (_surface == nullptr) {
        // The software renderer draws into the window's surface; this is that surface.
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(_device));
        // Over and the plain stores write 32-bit 0x00RRGGBB at screen positions, so format and
        // size must both match. Otherwise drawing goes through the device until the next Begin.
        if (surface == nullptr || SDL_MUSTLOCK(surface) ||
            surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != _screen.Width() ||
            surface->h != _screen.Height()) {
            _direct = false;
            return nullptr;
        }
        _surface = surface;
    }
    *pitch = _surface->pitch / 4;
    return static_cast<uint32_t*>(_surface->pixels);
}

// Run once per shape with its full bounds, before the calls that draw its parts: those read
// `_near`, not `_holes`, and would otherwise cut by the previous shape's holes.
void PixelPainter::NearHoles(const PixelRect& bounds) {
    _near.clear();
    for (const PixelRect& hole : _holes) {
        if (Meets(hole, bounds)) {
            _near.push_back(hole);
        }
    }
}

// Cuts by the clip, then by the holes in `_near`, and only then asks for the window's pixels, so a
// wholly hidden fill causes no flush.
void PixelPainter::FillMinusHoles(const PixelRect& rect, Rgba8 color) {
    const PixelRect clipped = Intersection(rect, _clip);
    if (clipped.Empty() || color.a == 0) {
        return;
    }
    _pieces.clear();
    Subtract(clipped, _near, _pieces, _scratch);
    if (_pieces.empty()) {
        return;
    }
    int pitch = 0;
    if (uint32_t* pixels = DirectPixels(&pitch)) {
        const uint32_t opaque = uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
        for (const PixelRect& p : _pieces) {
            for (int y = p.Y0; y < p.Y1; ++y) {
                uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch + p.X0;
                if (color.a == 255) {
                    std::fill_n(row, p.Width(), opaque);
                } else {
                    BlendRow(row, p.Width(), color);
                }
            }
        }
        return;
    }
    _queued = true;
    // A fully opaque colour replaces the pixel either way; without blending it is a plain store.
    SDL_SetRenderDrawBlendMode(_device, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_device, color.r, color.g, color.b, color.a);
    for (const PixelRect& p : _pieces) {
        const SDL_Rect r{p.X0, p.Y0, p.Width(), p.Height()};
        SDL_RenderFillRect(_device, &r);
    }
    SDL_SetRenderDrawBlendMode(_device, SDL_BLENDMODE_BLEND);
}

void PixelPainter::CopyMinusHoles(SDL_Texture* texture, int srcX, int srcY, const PixelRect& dst) {
    const PixelRect clipped = Intersection(dst, _clip);
    if (clipped.Empty()) {
        return;
    }
    _pieces.clear();
    Subtract(clipped, _near, _pieces, _scratch);
    _queued = true;
    for (const PixelRect& p : _pieces) {
        // The source moves with the cut: a piece starting 3 pixels right of dst.X0 reads from srcX
        // + 3, so the picture stays in place however it is divided.
        const SDL_Rect from{srcX + p.X0 - dst.X0, srcY + p.Y0 - dst.Y0, p.Width(), p.Height()};
        const SDL_Rect to{p.X0, p.Y0, p.Width(), p.Height()};
        SDL_RenderCopy(_device, texture, &from, &to);
    }
}

// Callers must have got a non-null DirectPixels first, as Text and Rounded do, because the pointer
// is used here without a test.
void PixelPainter::BlendMaskMinusHoles(const Image& mask, Rgba8 color, int srcX, int srcY,
                                       const PixelRect& dst) {
    const PixelRect clipped = Intersection(dst, _clip);
    if (clipped.Empty()) {
        return;
    }
    _pieces.clear();
    Subtract(clipped, _near, _pieces, _scratch);
    int pitch = 0;
    uint32_t* pixels = DirectPixels(&pitch);
    // Each coverage's alpha in this colour, as the device's modulation gives it.
    uint8_t alpha[256];
    // The table costs 256 divisions per call and leaves the pixel loop with a lookup in place of a
    // division.
    for (int coverage = 0; coverage < 256; ++coverage) {
        alpha[coverage] = Modulated(static_cast<uint8_t>(coverage), color.a);
    }
    const uint32_t rb = uint32_t{color.r} << 16 | color.b;
    const uint32_t g = uint32_t{color.g} << 8;
    for (const PixelRect& p : _pieces) {
        for (int y = p.Y0; y < p.Y1; ++y) {
            uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
            const Rgba8* texels = &mask.At(srcX + p.X0 - dst.X0, srcY + y - dst.Y0);
            for (int x = p.X0; x < p.X1; ++x) {
                row[x] = Over(row[x], rb, g, alpha[texels[x - p.X0].a]);
            }
        }
    }
}

// Neither the holes nor `_clip` are applied here; the device's own clip, set in Begin, does the
// limiting. The modulation stays on the texture afterwards.
void PixelPainter::Copy(SDL_Texture* texture, const PixelRect& source, const PixelRect& dest,
                        Rgba8 modulation) {
    _queued = true;
    SDL_SetTextureColorMod(texture, modulation.r, modulation.g, modulation.b);
    SDL_SetTextureAlphaMod(texture, modulation.a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect from{source.X0, source.Y0, source.Width(), source.Height()};
    const SDL_Rect to{dest.X0, dest.Y0, dest.Width(), dest.Height()};
    SDL_RenderCopy(_device, texture, &from, &to);
}

void PixelPainter::Text(const Image& coverage, SDL_Texture* texture, const PixelRect& dest,
                        Rgba8 color) {
    if (color.a == 0 || Intersection(dest, _clip).Empty()) {
        return;
    }
    NearHoles(dest);
    int pitch = 0;
    if (DirectPixels(&pitch) != nullptr) {
        BlendMaskMinusHoles(coverage, color, 0, 0, dest);
        return;
    }
    Copy(texture, {0, 0, coverage.Width(), coverage.Height()}, dest, color);
}

// Corners must go round the quad in order, since the triangles 0, 1, 2 and 0, 2, 3 share the
// diagonal from 0 to 2.
void PixelPainter::Quad(SDL_Texture* texture, const float* xy, const float* uv, Rgba8 color) {
    _queued = true;
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const SDL_Vertex v[4] = {{{xy[0], xy[1]}, c, {uv[0], uv[1]}},
                             {{xy[2], xy[3]}, c, {uv[2], uv[3]}},
                             {{xy[4], xy[5]}, c, {uv[4], uv[5]}},
                             {{xy[6], xy[7]}, c, {uv[6], uv[7]}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // The colour comes with the vertices; modulation left on the texture by Copy would be
    // multiplied in on top.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_device, texture, v, 4, indices, 6);
}

void PixelPainter::Fill(const PixelRect& rect, Rgba8 color) {
    NearHoles(rect);
    FillMinusHoles(rect, color);
}

// Splits the rectangle into four corners, four edges and a middle that do not overlap, so each
// pixel is blended once and a translucent colour shows no darker seams.
void PixelPainter::Rounded(const PixelRect& rect, int radius, int softness, Rgba8 color) {
    if (rect.Width() < 2 || rect.Height() < 2 || color.a == 0 ||
        Intersection(rect, _clip).Empty()) {
        return;
    }
    const int r = FittingRadius(radius, softness, static_cast<float>(rect.Width()),
                                static_cast<float>(rect.Height()));
    const RoundedMask& mask = _textures.Mask(r, softness);
    const int c = mask.Corner;
    const Image& m = mask.Picture;
    NearHoles(rect);
    const auto [x0, y0, x1, y1] = rect;

    int pitch = 0;
    if (c > 0 && DirectPixels(&pitch) != nullptr) {
        // The mask's middle column and row have index c, so the far slices begin at c + 1: with c
        // = 10 the picture is 21 wide and the slices take 0 to 9 and 11 to 20.
        BlendMaskMinusHoles(m, color, 0, 0, {x0, y0, x0 + c, y0 + c});
        BlendMaskMinusHoles(m, color, c + 1, 0, {x1 - c, y0, x1, y0 + c});
        BlendMaskMinusHoles(m, color, 0, c + 1, {x0, y1 - c, x0 + c, y1});
        BlendMaskMinusHoles(m, color, c + 1, c + 1, {x1 - c, y1 - c, x1, y1});
    } else if (c > 0) {
        SDL_Texture* corners = _textures.TintedMask(r, softness, color);
        if (corners != nullptr) {
            CopyMinusHoles(corners, 0, 0, {x0, y0, x0 + c, y0 + c});
            CopyMinusHoles(corners, c + 1, 0, {x1 - c, y0, x1, y0 + c});
            CopyMinusHoles(corners, 0, c + 1, {x0, y1 - c, x0 + c, y1});
            CopyMinusHoles(corners, c + 1, c + 1, {x1 - c, y1 - c, x1, y1});
        }
    }
    // Edges: the mask's middle column (and, by symmetry, row) gives each line's alpha; lines of
    // equal alpha go as one fill.
    for (int j = 0; j < c;) {
        // A sharp mask is solid along its whole middle column, so a single band of c lines does; a
        // soft one is split wherever the modulated alpha changes.
        const uint8_t a = Modulated(m.At(c, j).a, color.a);
        int end = j + 1;
        while (end < c && Modulated(m.At(c, end).a, color.a) == a) {
            ++end;
        }
        const Rgba8 line{color.r, color.g, color.b, a};
        FillMinusHoles({x0 + c, y0 + j, x1 - c, y0 + end}, line);
        FillMinusHoles({x0 + c, y1 - end, x1 - c, y1 - j}, line);
        FillMinusHoles({x0 + j, y0 + c, x0 + end, y1 - c}, line);
        FillMinusHoles({x1 - end, y0 + c, x1 - j, y1 - c}, line);
        j = end;
    }
    // The centre's alpha may lie below the colour's when a soft edge reaches that far in. With c =
    // 0 this fill is the whole rectangle.
    FillMinusHoles({x0 + c, y0 + c, x1 - c, y1 - c},
                   {color.r, color.g, color.b, Modulated(m.At(c, c).a, color.a)});
}

}  // namespace Engine::detail
