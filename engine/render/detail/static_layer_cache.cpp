// Static layer picture: compare, shift or redraw.
#include "engine/render/detail/static_layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine::detail {
namespace {

// A pan shows what lies beyond the screen: a quarter of its larger side all round.
int MarginFor(int width, int height) {
    return std::max(width, height) / 4;
}

void Submit(SDL_Renderer* device, const DrawList& list) {
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    for (const DrawList::Batch& batch : list.Batches()) {
        const DrawVertex* v = vertices.data();
        SDL_SetRenderDrawBlendMode(device, batch.Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometryRaw(device, batch.Texture, &v->Position.x, sizeof(DrawVertex),
                              reinterpret_cast<const SDL_Color*>(&v->Color), sizeof(DrawVertex),
                              &v->Uv.x, sizeof(DrawVertex), static_cast<int>(vertices.size()),
                              indices.data() + batch.FirstIndex, static_cast<int>(batch.IndexCount),
                              sizeof(int32_t));
    }
    SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND);
}

}  // namespace

StaticLayerCache::~StaticLayerCache() {
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
    }
}

DrawList& StaticLayerCache::Begin() {
    _current.Clear();
    return _current;
}

bool StaticLayerCache::Show(const SDL_Rect& clip, Rgba8 clear, int width, int height) {
    const bool sameTarget =
        _valid && width == _drawnWidth && height == _drawnHeight && clear == _drawnClear;
    int dx = 0;
    int dy = 0;
    bool ok = true;
    if (sameTarget && _current.SameAs(_drawn)) {
        // Nothing changed.
    } else if (sameTarget && !_current.SameAs(_previous) && ShiftFromDrawn(_current, dx, dy)) {
        // Moving: whole-pixel shifts of the picture until the camera rests.
    } else {
        dx = 0;
        dy = 0;
        ok = Redraw(clear, width, height);
    }
    if (!ok) {
        return false;
    }
    _previous.Swap(_current);
    const SDL_Rect source{_margin - dx, _margin - dy, width, height};
    const SDL_Rect target{0, 0, width, height};
    SDL_RenderSetClipRect(_device, &clip);
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_device, _texture, &source, &target);
    return true;
}

bool StaticLayerCache::Redraw(Rgba8 clear, int width, int height) {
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
    SDL_RenderClear(_device);
    const SDL_Rect view{margin, margin, width, height};
    SDL_RenderSetViewport(_device, &view);
    Submit(_device, _current);
    SDL_SetRenderTarget(_device, nullptr);
    _drawn = _current;  // reuses the capacity it has
    _drawnClear = clear;
    _drawnWidth = width;
    _drawnHeight = height;
    _valid = true;
    ++_redraws;
    return true;
}

bool StaticLayerCache::ShiftFromDrawn(const DrawList& list, int& dx, int& dy) const {
    const auto& now = list.Vertices();
    const auto& then = _drawn.Vertices();
    if (now.empty() || now.size() != then.size() || !list.SameBatches(_drawn)) {
        return false;
    }
    const float sx = now[0].Position.x - then[0].Position.x;
    const float sy = now[0].Position.y - then[0].Position.y;
    dx = static_cast<int>(std::lround(sx));
    dy = static_cast<int>(std::lround(sy));
    if (std::abs(dx) > _margin || std::abs(dy) > _margin) {
        return false;
    }
    constexpr float kTolerance = 0.01f;
    for (size_t i = 0; i < now.size(); ++i) {
        const DrawVertex& a = now[i];
        const DrawVertex& b = then[i];
        if (std::abs(a.Position.x - b.Position.x - sx) > kTolerance ||
            std::abs(a.Position.y - b.Position.y - sy) > kTolerance || !(a.Color == b.Color) ||
            a.Uv != b.Uv) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine::detail
