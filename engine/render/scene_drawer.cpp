// SceneDrawer: collects, sorts and submits the renderers of each camera.
#include "engine/render/scene_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/detail/draw_list_submit.h"
#include "engine/render/detail/static_layer_cache.h"
#include "engine/render/detail/texture_cache.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"

namespace Engine {
namespace detail {

class DrawContextImpl final : public DrawContext {
public:
    explicit DrawContextImpl(TextureCache& cache) : _cache(cache) {}
    void Start(const Camera& camera, DrawList& list) { Begin(camera, list); }
    SDL_Texture* TextureFor(const Sprite& sprite) override { return _cache.ForSprite(sprite); }
    TextTexture TextFor(std::string_view text, int pixelSize) override {
        return _cache.ForText(text, pixelSize);
    }

private:
    TextureCache& _cache;
};

}  // namespace detail

SceneDrawer::SceneDrawer(Window& window)
    : _window(window),
      _textures(std::make_unique<detail::TextureCache>(window.NativeRenderer())),
      _context(std::make_unique<detail::DrawContextImpl>(*_textures)),
      _staticLayer(std::make_unique<detail::StaticLayerCache>(window.NativeRenderer())) {}

SceneDrawer::~SceneDrawer() = default;

bool SceneDrawer::Prepare(bool exact) {
    _exact = exact;
    Color clear = Color::Black();
    if (const auto sky = RenderSettings::Skybox()) {
        clear = sky->MainColor();
    } else if (const Camera* main = Camera::Main()) {
        clear = main->BackgroundColor();
    }
    _clearColor = clear;
    _clear = {Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b), 255};
    _frameCount = 0;
    for (const Camera* camera : Camera::AllEnabled()) {
        if (!camera->Orthographic()) {
            continue;
        }
        if (_frameCount == _frames.size()) {
            _frames.emplace_back();
        }
        PrepareCamera(*camera, _frameCount == 0 && _underlay == nullptr, _frames[_frameCount]);
        ++_frameCount;
    }
    // Whatever changes the picture shows in what is compared here: the clear colour, the
    // window, each camera's clip and triangles (textures included: a cached texture never
    // changes once made, and one in use is dropped only to make room, which counts), and how
    // the static layer would be shown.
    bool changed = _underlay != nullptr || !_submitted || _frameCount != _lastFrameCount ||
                   !(_clearColor == _lastClearColor) || _window.PixelWidth() != _lastWidth ||
                   _window.PixelHeight() != _lastHeight || _textures->Evictions() != _lastEvictions;
    for (size_t i = 0; i < _frameCount && !changed; ++i) {
        const CameraFrame& frame = _frames[i];
        changed = !frame.SameAs(_lastFrames[i]) ||
                  (frame.StaticLayer &&
                   !_staticLayer->ShowsAsLast(_clear, _window.PixelWidth(), _window.PixelHeight()));
    }
    return changed;
}

void SceneDrawer::Submit() {
    _stats = {};
    // Cleared when first needed: a static layer over the whole window replaces every pixel.
    _cleared = false;
    for (size_t i = 0; i < _frameCount; ++i) {
        SubmitCamera(_frames[i]);
    }
    ClearOnce();
    _stats.StaticRedraws = _staticLayer->Redraws();
    _textures->EndFrame();
    std::swap(_frames, _lastFrames);
    _lastFrameCount = _frameCount;
    _lastClearColor = _clearColor;
    _lastWidth = _window.PixelWidth();
    _lastHeight = _window.PixelHeight();
    _lastEvictions = _textures->Evictions();
    _submitted = true;
}

void SceneDrawer::DrawCamera(const Camera& camera) {
    CameraFrame frame;
    PrepareCamera(camera, false, frame);
    SubmitCamera(frame);
}

bool SceneDrawer::CameraFrame::SameAs(const CameraFrame& other) const {
    return Source == other.Source && ClipX == other.ClipX && ClipY == other.ClipY &&
           ClipW == other.ClipW && ClipH == other.ClipH && StaticLayer == other.StaticLayer &&
           Renderers == other.Renderers && List.SameAs(other.List);
}

void SceneDrawer::PrepareCamera(const Camera& camera, bool onClear, CameraFrame& frame) {
    const glm::vec4 rect = camera.PixelRect();
    frame.Source = &camera;
    frame.ClipX = static_cast<int>(std::lround(rect.x));
    frame.ClipY = Screen::Height() - static_cast<int>(std::lround(rect.y + rect.w));
    frame.ClipW = static_cast<int>(std::lround(rect.z));
    frame.ClipH = static_cast<int>(std::lround(rect.w));

    _context->Start(camera, frame.List);
    std::vector<SortEntry>& entries = _entries;
    entries.clear();
    for (const Renderer* renderer : Renderer::AllEnabled()) {
        const float depth = _context->Depth(renderer->SortPoint());
        if (depth < camera.NearClipPlane() || depth > camera.FarClipPlane()) {
            continue;
        }
        entries.push_back({renderer, depth});
    }
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.Item->SortingLayer() != b.Item->SortingLayer()) {
            return a.Item->SortingLayer() < b.Item->SortingLayer();
        }
        if (a.Item->SortingOrder() != b.Item->SortingOrder()) {
            return a.Item->SortingOrder() < b.Item->SortingOrder();
        }
        if (a.Depth != b.Depth) {
            return a.Depth > b.Depth;
        }
        return a.Item->InstanceId() < b.Item->InstanceId();
    });

    // Static renderers beneath every other one form the static layer.
    size_t staticCount = 0;
    if (onClear) {
        while (staticCount < entries.size() && entries[staticCount].Item->IsStatic()) {
            ++staticCount;
        }
    }
    frame.StaticLayer = staticCount > 0;
    frame.Renderers = static_cast<int>(entries.size());
    if (frame.StaticLayer) {
        DrawList& layer = _staticLayer->Begin();
        _context->Start(camera, layer);
        for (size_t i = 0; i < staticCount; ++i) {
            entries[i].Item->Emit(*_context);
        }
        _context->Start(camera, frame.List);
    }
    frame.List.Clear();
    for (size_t i = staticCount; i < entries.size(); ++i) {
        entries[i].Item->Emit(*_context);
    }
}

void SceneDrawer::SubmitCamera(const CameraFrame& frame) {
    SDL_Renderer* device = _window.NativeRenderer();
    const SDL_Rect clip{frame.ClipX, frame.ClipY, frame.ClipW, frame.ClipH};
    SDL_RenderSetClipRect(device, &clip);
    const bool wholeWindow = clip.x <= 0 && clip.y <= 0 &&
                             clip.x + clip.w >= _window.PixelWidth() &&
                             clip.y + clip.h >= _window.PixelHeight();
    if (!frame.StaticLayer || !wholeWindow) {
        ClearOnce();
        SDL_RenderSetClipRect(device, &clip);
    }
    int triangles = 0;
    if (frame.StaticLayer) {
        triangles += static_cast<int>(_staticLayer->Current().Indices().size() / 3);
        if (_staticLayer->Show(clip, _clear, _window.PixelWidth(), _window.PixelHeight(), _exact)) {
            _cleared = true;
        } else {
            ClearOnce();
            SDL_RenderSetClipRect(device, &clip);
            detail::SubmitDrawList(device, _staticLayer->Current());
        }
        SDL_RenderSetClipRect(device, &clip);
    }
    detail::SubmitDrawList(device, frame.List);
    triangles += static_cast<int>(frame.List.Indices().size() / 3);
    _stats.Renderers += frame.Renderers;
    _stats.Batches += static_cast<int>(frame.List.Batches().size());
    _stats.Triangles += triangles;
    SDL_RenderSetClipRect(device, nullptr);
}

void SceneDrawer::ClearOnce() {
    if (!_cleared) {
        if (_underlay != nullptr) {
            // Opaque over the whole window: it stands for the clear.
            SDL_RenderSetViewport(_window.NativeRenderer(), nullptr);
            SDL_RenderSetClipRect(_window.NativeRenderer(), nullptr);
            _underlay->DrawUnder(_window.NativeRenderer(), _window.PixelWidth(),
                                 _window.PixelHeight());
        } else {
            _window.Clear(_clearColor);
        }
        _cleared = true;
    }
}

}  // namespace Engine
