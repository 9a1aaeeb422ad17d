// Static layer picture: compare, shift or redraw.
#include "engine/render/detail/static_layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/detail/draw_list_submit.h"

namespace Engine::detail {
namespace {

// A pan shows what lies beyond the screen: a quarter of its larger side all round.
int MarginFor(int width, int height) {
    // For 800 x 600 that is 200 pixels on each side, so a picture of 1200 x 1000.
    return std::max(width, height) / 4;
}

}  // namespace

StaticLayerCache::~StaticLayerCache() {
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
    }
}

// The caller fills the returned list, then calls Show or ShowPart, which swap it into `_previous`;
// what is cleared here is an older list.
DrawList& StaticLayerCache::Begin() {
    _current.Clear();
    return _current;
}

// Reuses the picture when the list is unchanged, shifts or scales it while the list keeps changing
// by a uniform fit, and redraws otherwise. The same list twice in a row means the motion has
// stopped, so it is then drawn afresh. The clip stays set on the device afterwards.
bool StaticLayerCache::Show(const SDL_Rect& clip, Rgba8 clear, int width, int height, bool exact) {
    const bool sameTarget =
        _valid && width == _drawnWidth && height == _drawnHeight && clear == _drawnClear;
    float scale = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    bool ok = true;
    if (sameTarget && _current.SameAs(_drawn)) {
        // Nothing changed.
    } else if (sameTarget && !exact && !_current.SameAs(_previous) &&
               FitFromDrawn(_current, scale, dx, dy)) {
        // Moving: the picture follows until the camera rests.
    } else {
        scale = 1.0f;
        dx = 0.0f;
        dy = 0.0f;
        ok = Redraw(clear, width, height);
    }
    if (!ok) {
        return false;
    }
    _previous.Swap(_current);
    _shownAsDrawn = scale == 1.0f && dx == 0.0f && dy == 0.0f;
    SDL_RenderSetClipRect(_device, &clip);
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    if (scale == 1.0f) {
        // Whole pixels: a plain copy, exact when nothing moved.
        const int sx = static_cast<int>(std::lround(dx));
        const int sy = static_cast<int>(std::lround(dy));
        // The source moves against the shift: with a margin of 200, dx = 5 reads from x = 195, so
        // the content appears 5 pixels further right.
        const SDL_Rect source{_margin - sx, _margin - sy, width, height};
        const SDL_Rect target{0, 0, width, height};
        SDL_RenderCopy(_device, _texture, &source, &target);
    } else {
        const float m = static_cast<float>(_margin);
        // Places the whole texture so that its pixel at the margin, the layer's origin, lands on
        // dx, dy.
        const SDL_FRect target{dx - m * scale, dy - m * scale,
                               static_cast<float>(_textureWidth) * scale,
                               static_cast<float>(_textureHeight) * scale};
        SDL_RenderCopyF(_device, _texture, nullptr, &target);
    }
    return true;
}

// Copies the picture unshifted and unchecked, so it suits only a frame for which ShowsAsLast held.
// `first` belongs to one call per frame: a second swap would bring the old list back into
// `_current`.
void StaticLayerCache::ShowPart(const SDL_Rect& clip, int width, int height, bool first) {
    if (first) {
        _previous.Swap(_current);
        _shownAsDrawn = true;
    }
    SDL_RenderSetClipRect(_device, &clip);
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    const SDL_Rect source{_margin, _margin, width, height};
    const SDL_Rect target{0, 0, width, height};
    SDL_RenderCopy(_device, _texture, &source, &target);
}

// Looks at the list just filled, so it has to be asked before Show or ShowPart swaps that list
// away.
bool StaticLayerCache::ShowsAsLast(Rgba8 clear, int width, int height) const {
    return _shownAsDrawn && _valid && width == _drawnWidth && height == _drawnHeight &&
           clear == _drawnClear && _current.SameAs(_drawn);
}

bool StaticLayerCache::Redraw(Rgba8 clear, int width, int height) {
    // Dropped first, so a failure on the way leaves the picture invalid and the next Show tries to
    // draw it again.
    _valid = false;
    const int margin = MarginFor(width, height);
    const int w = width + 2 * margin;
    const int h = height + 2 * margin;
    if (_texture == nullptr || w != _textureWidth || h != _textureHeight) {
        if (_texture != nullptr) {
            SDL_DestroyTexture(_texture);
        }
        // The window's own format, so drawing into the picture gives the window's pixels.
        SDL_Window* window = SDL_RenderGetWindow(_device);
        const Uint32 format =
            window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_ARGB8888};
        _texture = SDL_CreateTexture(_device, format, SDL_TEXTUREACCESS_TARGET, w, h);
        _textureWidth = w;
        _textureHeight = h;
        if (_texture == nullptr) {
            return false;
        }
    }
    _margin = margin;
    if (SDL_SetRenderTarget(_device, _texture) != 0) {
        return false;
    }
    SDL_SetRenderDrawColor(_device, clear.r, clear.g, clear.b, 255);
    // Clearing ignores the viewport, so it reaches the margin as well as the screen's part.
    SDL_RenderClear(_device);
    const SDL_Rect view{margin, margin, width, height};
    SDL_RenderSetViewport(_device, &view);
    SubmitDrawList(_device, _current);
    SDL_SetRenderTarget(_device, nullptr);
    // Copied, not swapped, because Show still has to move `_current` into `_previous`.
    _drawn = _current;  // reuses the capacity it has
    _drawnClear = clear;
    _drawnWidth = width;
    _drawnHeight = height;
    _valid = true;
    ++_redraws;
    return true;
}

// Looks for one scale and shift that take the drawn vertices to the new ones. The outputs are
// written only on success.
bool StaticLayerCache::FitFromDrawn(const DrawList& list, float& scale, float& dx,
                                    float& dy) const {
    const auto& now = list.Vertices();
    const auto& then = _drawn.Vertices();
    if (now.size() < 2 || now.size() != then.size() || !list.SameBatches(_drawn)) {
        return false;
    }
    // Two vertices far apart give the scale; every vertex must then agree.
    size_t far = 1;
    float farthest = 0.0f;
    for (size_t i = 1; i < then.size(); ++i) {
        const glm::vec2 d = then[i].Position - then[0].Position;
        const float length = std::abs(d.x) + std::abs(d.y);
        if (length > farthest) {
            farthest = length;
            far = i;
        }
    }
    const glm::vec2 spanThen = then[far].Position - then[0].Position;
    const glm::vec2 spanNow = now[far].Position - now[0].Position;
    if (farthest < 1.0f) {
        return false;
    }
    // The longer axis holds at least half of `farthest`, so the divisor is 0.5 or more. A span of
    // 400 that is now 200 gives a scale of 0.5.
    const float s = std::abs(spanThen.x) >= std::abs(spanThen.y) ? spanNow.x / spanThen.x
                                                                 : spanNow.y / spanThen.y;
    // Close to 1 counts as a pan: shown by whole pixels, without resampling.
    const float fitted = std::abs(s - 1.0f) * farthest < 0.05f ? 1.0f : s;
    const glm::vec2 shift = now[0].Position - then[0].Position * fitted;
    // Written as a negation so that NaN is turned away along with zero and mirrored scales.
    if (!(fitted > 0.0f)) {
        return false;
    }
    // The scaled picture must still cover the screen.
    const float m = static_cast<float>(_margin);
    // For a width of 800 with a margin of 200, a plain pan passes from -200 to 200; at scale 0.8
    // the shift in x must lie between 0 and 160.
    if (shift.x - m * fitted > 0.0f || shift.y - m * fitted > 0.0f ||
        shift.x + (static_cast<float>(_textureWidth) - m) * fitted <
            static_cast<float>(_drawnWidth) ||
        shift.y + (static_cast<float>(_textureHeight) - m) * fitted <
            static_cast<float>(_drawnHeight)) {
        return false;
    }
    // Soft edges keep their width in pixels at any scale: they may drift by a pixel's part.
    const float kTolerance = 0.05f + std::abs(fitted - 1.0f);
    // At scale 0.9 a vertex may be off by 0.15 pixels on each axis, while colours and texture
    // coordinates must be equal.
    for (size_t i = 0; i < now.size(); ++i) {
        const DrawVertex& a = now[i];
        const DrawVertex& b = then[i];
        const glm::vec2 expected = b.Position * fitted + shift;
        if (std::abs(a.Position.x - expected.x) > kTolerance ||
            std::abs(a.Position.y - expected.y) > kTolerance || !(a.Color == b.Color) ||
            a.Uv != b.Uv) {
            return false;
        }
    }
    scale = fitted;
    dx = shift.x;
    dy = shift.y;
    return true;
}

}  // namespace Engine::detail
