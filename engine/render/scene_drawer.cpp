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

void SceneDrawer::DrawFrame(bool exact) {
    _exact = exact;
    _stats = {};
    Color clear = Color::Black();
    if (const auto sky = RenderSettings::Skybox()) {
        clear = sky->MainColor();
    } else if (const Camera* main = Camera::Main()) {
        clear = main->BackgroundColor();
    }
    _clearColor = clear;
    _clear = {Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b), 255};
    // Cleared when first needed: a static layer over the whole window replaces every pixel.
    _cleared = false;
    bool first = true;
    for (const Camera* camera : Camera::AllEnabled()) {
        DrawCamera(*camera, first);
        first = false;
    }
    ClearOnce();
    _stats.StaticRedraws = _staticLayer->Redraws();
    _textures->EndFrame();
}

void SceneDrawer::DrawCamera(const Camera& camera, bool onClear) {
    SDL_Renderer* device = _window.NativeRenderer();
    const glm::vec4 rect = camera.PixelRect();
    const SDL_Rect clip{static_cast<int>(std::lround(rect.x)),
                        Screen::Height() - static_cast<int>(std::lround(rect.y + rect.w)),
                        static_cast<int>(std::lround(rect.z)),
                        static_cast<int>(std::lround(rect.w))};
    SDL_RenderSetClipRect(device, &clip);

    _context->Start(camera, _list);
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
    const bool wholeWindow = clip.x <= 0 && clip.y <= 0 &&
                             clip.x + clip.w >= _window.PixelWidth() &&
                             clip.y + clip.h >= _window.PixelHeight();
    if (staticCount == 0 || !wholeWindow) {
        ClearOnce();
        SDL_RenderSetClipRect(device, &clip);
    }
    int triangles = 0;
    bool shown = false;
    if (staticCount > 0) {
        DrawList& layer = _staticLayer->Begin();
        _context->Start(camera, layer);
        for (size_t i = 0; i < staticCount; ++i) {
            entries[i].Item->Emit(*_context);
        }
        triangles += static_cast<int>(layer.Indices().size() / 3);
        shown =
            _staticLayer->Show(clip, _clear, _window.PixelWidth(), _window.PixelHeight(), _exact);
        if (shown) {
            _cleared = true;
        } else {
            ClearOnce();
            SDL_RenderSetClipRect(device, &clip);
            detail::SubmitDrawList(device, layer);
        }
        SDL_RenderSetClipRect(device, &clip);
        _context->Start(camera, _list);
    }
    _list.Clear();
    for (size_t i = staticCount; i < entries.size(); ++i) {
        entries[i].Item->Emit(*_context);
    }
    detail::SubmitDrawList(device, _list);
    triangles += static_cast<int>(_list.Indices().size() / 3);
    _stats.Renderers += static_cast<int>(entries.size());
    _stats.Batches += static_cast<int>(_list.Batches().size());
    _stats.Triangles += triangles;
    SDL_RenderSetClipRect(device, nullptr);
}

void SceneDrawer::ClearOnce() {
    if (!_cleared) {
        _window.Clear(_clearColor);
        _cleared = true;
    }
}

}  // namespace Engine
