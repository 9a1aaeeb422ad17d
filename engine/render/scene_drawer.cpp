// SceneDrawer: collects, sorts and submits the renderers of each camera.
#include "engine/render/scene_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/common.hpp>

#include "engine/render/camera.h"
#include "engine/render/detail/damage_region.h"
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

// One context serves all cameras and lists: Start points it at a camera and a target list, and
// later Emit calls land there. Textures come from the cache, which is held by reference and must
// outlive it.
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

namespace {

// The device pixels a span's triangles may touch, a pixel more all round (copies round their
// corners, triangles cover the pixels whose centres they hold), inside `clip`.
detail::PixelRect BoundsOf(const DrawList& list, const DrawList::Span& span,
                           const detail::PixelRect& clip) {
    // An item that drew no triangles touches nothing, and its FirstVertex may lie past the end of
    // the vertices, so it must not be read.
    if (span.IndexEnd == span.FirstIndex) {
        return {};
    }
    const std::vector<DrawVertex>& vertices = list.Vertices();
    glm::vec2 lo = vertices[span.FirstVertex].Position;
    glm::vec2 hi = lo;
    for (uint32_t v = span.FirstVertex + 1; v < span.VertexEnd; ++v) {
        lo = glm::min(lo, vertices[v].Position);
        hi = glm::max(hi, vertices[v].Position);
    }
    // Far off the window (or not a number): the clip is all it can reach.
    constexpr float kFar = 1.0e6f;
    // Written as a negated "all in range" test because comparisons with NaN are false, so a NaN
    // bound takes this branch too. It also keeps the casts to int below within range.
    if (!(lo.x > -kFar && lo.y > -kFar && hi.x < kFar && hi.y < kFar)) {
        return clip;
    }
    // With x running from 10.3 to 20.2, the bounds become 9 to 22: rounded outwards to 10 and 21,
    // then one more pixel on each side.
    const detail::PixelRect bounds{
        static_cast<int>(std::floor(lo.x)) - 1, static_cast<int>(std::floor(lo.y)) - 1,
        static_cast<int>(std::ceil(hi.x)) + 1, static_cast<int>(std::ceil(hi.y)) + 1};
    return detail::Intersection(bounds, clip);
}

}  // namespace

// The context keeps a reference to `*_textures`, so the cache has to be constructed before it.
SceneDrawer::SceneDrawer(Window& window)
    : _window(window),
      _textures(std::make_unique<detail::TextureCache>(window.NativeRenderer())),
      _context(std::make_unique<detail::DrawContextImpl>(*_textures)),
      _staticLayer(std::make_unique<detail::StaticLayerCache>(window.NativeRenderer())) {}

SceneDrawer::~SceneDrawer() = default;

// Builds this frame's draw lists and tells whether the picture would differ from the last one
// submitted. It comes before AddDamage, HoldTextured, Submit and SubmitParts, which all read the
// frames prepared here.
bool SceneDrawer::Prepare(bool exact) {
    _exact = exact;
    Color clear = Color::Black();
    // The sky's colour wins over the main camera's background; with neither, the clear colour
    // stays black.
    if (const auto sky = RenderSettings::Skybox()) {
        clear = sky->MainColor();
    } else if (const Camera* main = Camera::Main()) {
        clear = main->BackgroundColor();
    }
    _clearColor = clear;
    _clear = {Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b), 255};
    _frameCount = 0;
    for (const Camera* camera : Camera::AllEnabled()) {
        // Perspective cameras get no frame here.
        if (!camera->Orthographic()) {
            continue;
        }
        // Frames are reused to keep their buffers, so `_frames` may be longer than needed;
        // `_frameCount` says how many entries belong to this frame.
        if (_frameCount == _frames.size()) {
            _frames.emplace_back();
        }
        // Only the first camera may use the static layer, because later ones draw over what is
        // already there. An underlay rules it out as well, since the layer is shown with the plain
        // clear colour.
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
    // Indexing `_lastFrames` is valid here: had the frame counts differed, `changed` would already
    // be true and the loop would not run.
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
    // Still needed when no camera cleared, for example when there are none at all.
    ClearOnce();
    EndSubmit();
}

void SceneDrawer::AddDamage(detail::DamageRegion& damage) {
    const int width = _window.PixelWidth();
    const int height = _window.PixelHeight();
    // The same window-wide conditions as in Prepare, but here they call for a full redraw instead
    // of a plain yes.
    bool whole = _underlay != nullptr || !_submitted || _frameCount != _lastFrameCount ||
                 !(_clearColor == _lastClearColor) || width != _lastWidth ||
                 height != _lastHeight || _textures->Evictions() != _lastEvictions;
    for (size_t i = 0; i < _frameCount && !whole; ++i) {
        const CameraFrame& now = _frames[i];
        const CameraFrame& then = _lastFrames[i];
        // A static layer is shown whole; one that changed changes every pixel it covers.
        whole = now.Source != then.Source || now.ClipX != then.ClipX || now.ClipY != then.ClipY ||
                now.ClipW != then.ClipW || now.ClipH != then.ClipH ||
                now.StaticLayer != then.StaticLayer ||
                (now.StaticLayer && !_staticLayer->ShowsAsLast(_clear, width, height));
        if (!whole) {
            // Item bounds are comparable only because the clips were found equal above. If a later
            // camera turns out to need the whole window, AddAll covers what was added here.
            AddItemDamage(now, then, damage);
        }
    }
    if (whole) {
        damage.AddAll();
    }
}

void SceneDrawer::AddItemDamage(const CameraFrame& now, const CameraFrame& then,
                                detail::DamageRegion& damage) {
    // A pixel changes only where an item that covers it changed, came, went or moved in the
    // drawing order: items matched in order and drawn alike leave their pixels as they were,
    // every other one damages what it covered and what it covers.
    _keys.clear();
    // Sorting the keys with their indices lets each old item be found by binary search instead of
    // a scan through all the new ones.
    for (size_t i = 0; i < now.Items.size(); ++i) {
        _keys.push_back({now.Items[i].Key, i});
    }
    const auto byKey = [](const KeyIndex& a, const KeyIndex& b) {
        // std::less gives a total order over unrelated pointers, which the built-in `<` does not
        // promise.
        return std::less<const Renderer*>()(a.Key, b.Key);
    };
    std::sort(_keys.begin(), _keys.end(), byKey);
    _matched.assign(now.Items.size(), 0);
    size_t next = 0;  // items before this one in `now` can no longer be matched in order
    for (const Item& old : then.Items) {
        const auto found =
            std::lower_bound(_keys.begin(), _keys.end(), KeyIndex{old.Key, 0}, byKey);
        // If the order goes from A, B, C to B, C, A, then A matches at index 2 and `next` becomes
        // 3. B and C are now found at 0 and 1, too early, so their old bounds are damaged here and
        // their new ones in the last loop.
        if (found == _keys.end() || found->Key != old.Key || found->Index < next) {
            damage.Add(old.Bounds);
            continue;
        }
        const Item& item = now.Items[found->Index];
        _matched[found->Index] = 1;
        next = found->Index + 1;
        // Matched but drawn differently: the old bounds must be repainted to remove it and the new
        // ones to show it.
        if (!now.List.SameSpan(item.Span, then.List, old.Span)) {
            damage.Add(old.Bounds);
            damage.Add(item.Bounds);
        }
    }
    // What is left is new or out of order, so the area it now covers has to be drawn.
    for (size_t i = 0; i < now.Items.size(); ++i) {
        if (_matched[i] == 0) {
            damage.Add(now.Items[i].Bounds);
        }
    }
}

bool SceneDrawer::HoldTextured(std::vector<detail::PixelRect>& parts) const {
    bool changed = false;
    for (size_t i = 0; i < _frameCount; ++i) {
        for (const Item& item : _frames[i].Items) {
            if (item.Textured) {
                // Hold stands on the left of `||` so that it runs for every textured item, even
                // once a change has been noted.
                changed = detail::DamageRegion::Hold(parts, item.Bounds) || changed;
            }
        }
    }
    return changed;
}

// Repaints only the given rectangles, each from the clear colour up through all cameras in order.
// It ends like Submit, so the next Prepare compares against this frame.
void SceneDrawer::SubmitParts(std::span<const detail::PixelRect> parts) {
    _stats = {};
    SDL_Renderer* device = _window.NativeRenderer();
    // Shared across parts and cameras, so that only the first ShowPart call of this submit is told
    // it is the first.
    bool firstStatic = true;
    for (const detail::PixelRect& part : parts) {
        // The clear colour under everything, as ClearOnce gives the whole window.
        const SDL_Rect r{part.X0, part.Y0, part.Width(), part.Height()};
        SDL_RenderSetClipRect(device, &r);
        // Without blending the fill replaces the old pixels outright; blending is switched back on
        // afterwards for what is drawn over it.
        SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(device, _clear.r, _clear.g, _clear.b, 255);
        SDL_RenderFillRect(device, &r);
        SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < _frameCount; ++i) {
            SubmitCameraPart(_frames[i], part, firstStatic);
        }
    }
    SDL_RenderSetClipRect(device, nullptr);
    // Counted once per camera, outside the loop over parts. The figures therefore describe the
    // whole prepared frame, not the smaller ranges that were sent.
    for (size_t i = 0; i < _frameCount; ++i) {
        const CameraFrame& frame = _frames[i];
        _stats.Renderers += frame.Renderers;
        _stats.Batches += static_cast<int>(frame.List.Batches().size());
        _stats.Triangles +=
            static_cast<int>(frame.List.Indices().size() / 3) +
            (frame.StaticLayer ? static_cast<int>(_staticLayer->Current().Indices().size() / 3)
                               : 0);
    }
    EndSubmit();
}

void SceneDrawer::SubmitCameraPart(const CameraFrame& frame, const detail::PixelRect& part,
                                   bool& firstStatic) {
    const detail::PixelRect clip = detail::Intersection(
        {frame.ClipX, frame.ClipY, frame.ClipX + frame.ClipW, frame.ClipY + frame.ClipH}, part);
    // The camera's view does not reach this part.
    if (clip.Empty()) {
        return;
    }
    SDL_Renderer* device = _window.NativeRenderer();
    const SDL_Rect r{clip.X0, clip.Y0, clip.Width(), clip.Height()};
    if (frame.StaticLayer) {
        _staticLayer->ShowPart(r, _window.PixelWidth(), _window.PixelHeight(), firstStatic);
        firstStatic = false;
    }
    // Set after the static layer is shown, so the items below are clipped to this part whatever
    // clip that call left.
    SDL_RenderSetClipRect(device, &r);
    // Runs of neighbouring items that reach the part go as one range of the list.
    bool open = false;
    uint32_t first = 0;
    uint32_t end = 0;
    for (const Item& item : frame.Items) {
        // An empty item does not end a run, because the index ranges on either side of it still
        // touch.
        if (item.Span.IndexEnd == item.Span.FirstIndex) {
            continue;
        }
        if (!detail::Intersection(item.Bounds, clip).Empty()) {
            // With items at indices 0-6, 6-12, 12-18 and 18-24, of which only the third misses the
            // part, the ranges sent are 0-12 and 18-24. Joining neighbours saves submissions and
            // keeps the drawing order.
            first = open ? first : item.Span.FirstIndex;
            end = item.Span.IndexEnd;
            open = true;
        } else if (open) {
            detail::SubmitDrawList(device, frame.List, first, end);
            open = false;
        }
    }
    // A run that reaches the last item has no later miss to send it.
    if (open) {
        detail::SubmitDrawList(device, frame.List, first, end);
    }
}

void SceneDrawer::EndSubmit() {
    _stats.StaticRedraws = _staticLayer->Redraws();
    _textures->EndFrame();
    // The frames just drawn become the ones to compare with, and the older ones give their buffers
    // to the next Prepare. Until that runs, `_frames` holds outdated contents and must not be
    // submitted.
    std::swap(_frames, _lastFrames);
    _lastFrameCount = _frameCount;
    _lastClearColor = _clearColor;
    _lastWidth = _window.PixelWidth();
    _lastHeight = _window.PixelHeight();
    _lastEvictions = _textures->Evictions();
    _submitted = true;
}

// Draws one camera at once from a local frame, without the static layer, so the frames kept for
// comparison are untouched. It still adds to the statistics, and clears only if `_cleared` is not
// yet set.
void SceneDrawer::DrawCamera(const Camera& camera) {
    CameraFrame frame;
    PrepareCamera(camera, false, frame);
    SubmitCamera(frame);
}

// The cheap fields are compared first and the draw list last. Items are left out, because equal
// lists under equal clips give the same picture whichever renderers produced them.
bool SceneDrawer::CameraFrame::SameAs(const CameraFrame& other) const {
    return Source == other.Source && ClipX == other.ClipX && ClipY == other.ClipY &&
           ClipW == other.ClipW && ClipH == other.ClipH && StaticLayer == other.StaticLayer &&
           Renderers == other.Renderers && List.SameAs(other.List);
}

void SceneDrawer::PrepareCamera(const Camera& camera, bool onClear, CameraFrame& frame) {
    const glm::vec4 rect = camera.PixelRect();
    frame.Source = &camera;
    frame.ClipX = static_cast<int>(std::lround(rect.x));
    // Camera rectangles count y from the bottom, SDL from the top: on a screen 600 high, a
    // rectangle at y 100 with height 200 starts at 600 - 300 = 300.
    frame.ClipY = Screen::Height() - static_cast<int>(std::lround(rect.y + rect.w));
    frame.ClipW = static_cast<int>(std::lround(rect.z));
    frame.ClipH = static_cast<int>(std::lround(rect.w));

    _context->Start(camera, frame.List);
    std::vector<SortEntry>& entries = _entries;
    entries.clear();
    for (const Renderer* renderer : Renderer::AllEnabled()) {
        const float depth = _context->Depth(renderer->SortPoint());
        // Judged by the sort point alone, so a renderer is taken or dropped whole; depths exactly
        // on either plane are kept.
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
        // std::sort is not stable, so this last key is what fixes the order of otherwise equal
        // entries.
        return a.Item->InstanceId() < b.Item->InstanceId();
    });

    // Static renderers beneath every other one form the static layer.
    size_t staticCount = 0;
    if (onClear) {
        // Stops at the first renderer that is not static: for static, static, moving, static the
        // count is 2, and the last one is drawn with the ordinary items, since it must appear
        // above the moving one.
        while (staticCount < entries.size() && entries[staticCount].Item->IsStatic()) {
            ++staticCount;
        }
    }
    frame.StaticLayer = staticCount > 0;
    frame.Renderers = static_cast<int>(entries.size());
    if (frame.StaticLayer) {
        // The static renderers emit into the cache's own list; the context is then pointed back at
        // the frame's list for the rest.
        DrawList& layer = _staticLayer->Begin();
        _context->Start(camera, layer);
        for (size_t i = 0; i < staticCount; ++i) {
            entries[i].Item->Emit(*_context);
        }
        _context->Start(camera, frame.List);
    }
    // Frames are reused, so the previous contents have to go before the spans below are measured.
    frame.List.Clear();
    frame.Items.clear();
    const detail::PixelRect clip{frame.ClipX, frame.ClipY, frame.ClipX + frame.ClipW,
                                 frame.ClipY + frame.ClipH};
    for (size_t i = staticCount; i < entries.size(); ++i) {
        Item item;
        item.Key = entries[i].Item;
        // The span is read off the list's sizes before and after Emit: with 4 vertices and 6
        // indices present, a quad gets vertices 4 to 8 and indices 6 to 12, ends excluded.
        item.Span.FirstVertex = frame.List.NextVertex();
        item.Span.FirstIndex = static_cast<uint32_t>(frame.List.Indices().size());
        entries[i].Item->Emit(*_context);
        item.Span.VertexEnd = frame.List.NextVertex();
        item.Span.IndexEnd = static_cast<uint32_t>(frame.List.Indices().size());
        item.Bounds = BoundsOf(frame.List, item.Span, clip);
        const auto& batches = frame.List.Batches();
        // Walks back from the newest batch to the first one that ends at or before this item's
        // indices. A batch begun by an earlier item counts if this item extended it: for first
        // index 6, a batch covering 0 to 12 is included and one ending at 6 stops the walk.
        for (auto b = batches.rbegin();
             b != batches.rend() && b->FirstIndex + b->IndexCount > item.Span.FirstIndex; ++b) {
            item.Textured = item.Textured || b->Texture != nullptr;
        }
        frame.Items.push_back(item);
    }
}

void SceneDrawer::SubmitCamera(const CameraFrame& frame) {
    SDL_Renderer* device = _window.NativeRenderer();
    const SDL_Rect clip{frame.ClipX, frame.ClipY, frame.ClipW, frame.ClipH};
    SDL_RenderSetClipRect(device, &clip);
    const bool wholeWindow = clip.x <= 0 && clip.y <= 0 &&
                             clip.x + clip.w >= _window.PixelWidth() &&
                             clip.y + clip.h >= _window.PixelHeight();
    // The clear can be put off only when a static layer will cover the whole window. ClearOnce may
    // reset the clip, so it is set again.
    if (!frame.StaticLayer || !wholeWindow) {
        ClearOnce();
        SDL_RenderSetClipRect(device, &clip);
    }
    int triangles = 0;
    if (frame.StaticLayer) {
        triangles += static_cast<int>(_staticLayer->Current().Indices().size() / 3);
        // On success the layer, shown with the clear colour, takes the place of the clear.
        // Otherwise the window is cleared after all and the layer's triangles are drawn directly.
        if (_staticLayer->Show(clip, _clear, _window.PixelWidth(), _window.PixelHeight(), _exact)) {
            _cleared = true;
        } else {
            ClearOnce();
            SDL_RenderSetClipRect(device, &clip);
            detail::SubmitDrawList(device, _staticLayer->Current());
        }
        SDL_RenderSetClipRect(device, &clip);
    }
    // Goes after the static layer, whose renderers sort beneath all of these.
    detail::SubmitDrawList(device, frame.List);
    triangles += static_cast<int>(frame.List.Indices().size() / 3);
    _stats.Renderers += frame.Renderers;
    _stats.Batches += static_cast<int>(frame.List.Batches().size());
    _stats.Triangles += triangles;
    // Leaves no clip behind for whatever draws next.
    SDL_RenderSetClipRect(device, nullptr);
}

void SceneDrawer::ClearOnce() {
    // Repeated calls do nothing until Submit resets the flag, so a second camera cannot wipe out
    // the first.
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
