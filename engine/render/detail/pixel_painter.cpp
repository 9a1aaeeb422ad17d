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

bool Meets(const PixelRect& a, const PixelRect& b) {
    return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

// Alpha of a mask texel drawn in a colour of alpha `a`, as the device's modulation gives it.
uint8_t Modulated(uint8_t coverage, uint8_t a) {
    return static_cast<uint8_t>(coverage * a / 255);
}

}  // namespace

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.X0, b.X0), std::max(a.Y0, b.Y0), std::min(a.X1, b.X1), std::min(a.Y1, b.Y1)};
}

void Subtract(const PixelRect& rect, std::span<const PixelRect> holes, std::vector<PixelRect>& out,
              std::vector<PixelRect>& scratch) {
    if (rect.Empty()) {
        return;
    }
    const size_t first = out.size();
    out.push_back(rect);
    for (const PixelRect& hole : holes) {
        scratch.clear();
        for (size_t i = first; i < out.size(); ++i) {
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
    _screen = screen;
    _holes = {};
}

void PixelPainter::NearHoles(const PixelRect& bounds) {
    _near.clear();
    for (const PixelRect& hole : _holes) {
        if (Meets(hole, bounds)) {
            _near.push_back(hole);
        }
    }
}

void PixelPainter::FillMinusHoles(const PixelRect& rect, Rgba8 color) {
    const PixelRect clipped = Intersection(rect, _screen);
    if (clipped.Empty() || color.a == 0) {
        return;
    }
    _pieces.clear();
    Subtract(clipped, _near, _pieces, _scratch);
    if (_pieces.empty()) {
        return;
    }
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
    const PixelRect clipped = Intersection(dst, _screen);
    if (clipped.Empty()) {
        return;
    }
    _pieces.clear();
    Subtract(clipped, _near, _pieces, _scratch);
    for (const PixelRect& p : _pieces) {
        const SDL_Rect from{srcX + p.X0 - dst.X0, srcY + p.Y0 - dst.Y0, p.Width(), p.Height()};
        const SDL_Rect to{p.X0, p.Y0, p.Width(), p.Height()};
        SDL_RenderCopy(_device, texture, &from, &to);
    }
}

void PixelPainter::Fill(const PixelRect& rect, Rgba8 color) {
    NearHoles(rect);
    FillMinusHoles(rect, color);
}

void PixelPainter::Rounded(const PixelRect& rect, int radius, int softness, Rgba8 color) {
    if (rect.Width() < 2 || rect.Height() < 2 || color.a == 0 ||
        Intersection(rect, _screen).Empty()) {
        return;
    }
    const int r = FittingRadius(radius, softness, static_cast<float>(rect.Width()),
                                static_cast<float>(rect.Height()));
    const RoundedMask& mask = _textures.Mask(r, softness);
    const int c = mask.Corner;
    const Image& m = mask.Picture;
    NearHoles(rect);
    const auto [x0, y0, x1, y1] = rect;

    if (c > 0) {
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
    FillMinusHoles({x0 + c, y0 + c, x1 - c, y1 - c},
                   {color.r, color.g, color.b, Modulated(m.At(c, c).a, color.a)});
}

}  // namespace Engine::detail
