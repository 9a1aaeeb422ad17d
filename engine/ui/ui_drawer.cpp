// UIDrawer: rectangles, rounded shapes, shadows, sprites and text of the visible UI, back to front,
// in whole device pixels.
#include "engine/ui/ui_drawer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include <SDL.h>

#include "engine/core/game_object.h"
#include "engine/render/detail/damage_region.h"
#include "engine/render/detail/texture_cache.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace Engine {
namespace {

// Turns the visible UI into a list of drawing steps and paints it, in full or only in given parts.
// Prepare collects the steps and tells whether anything differs from the last submitted frame;
// Submit then draws everything, while AddDamage and HoldScaled serve the partial route that ends
// in SubmitParts. Both routes finish in EndSubmit, which swaps the steps away, so Prepare must run
// again before the next drawing. Opaque rectangles gathered with the steps become holes for the
// steps beneath them.
Rgba8 Bytes(const Color& c, float alpha) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(alpha)};
}

// A screen rectangle (pixels, y up) in whole device pixels (y down).
detail::PixelRect DevicePixels(glm::vec2 min, glm::vec2 max) {
    // Edges are rounded, not the size, so rectangles that share an edge still meet without a gap.
    // The flip swaps top and bottom: on a screen 1000 high, y from 100 to 300 becomes 700 to 900.
    const int height = Screen::Height();
    min = glm::round(min);
    max = glm::round(max);
    return {static_cast<int>(min.x), height - static_cast<int>(max.y), static_cast<int>(max.x),
            height - static_cast<int>(min.y)};
}

bool Inside(const detail::PixelRect& r, const detail::PixelRect& screen) {
    return r.X0 >= screen.X0 && r.Y0 >= screen.Y0 && r.X1 <= screen.X1 && r.Y1 <= screen.Y1;
}

}  // namespace

UIDrawer::UIDrawer(Window& window)
    : _window(window),
      _textures(std::make_unique<detail::TextureCache>(window.NativeRenderer())),
      _painter(window.NativeRenderer(), *_textures) {}

UIDrawer::~UIDrawer() = default;

// Appends a step and any opaque area it covers. CoversAfter is taken after the step's own covers
// are added, so covers from that index on belong to later steps only. With two opaque fills the
// values are 1 and 2: the first is drawn with the second's cover as a hole, the second with none.
// An earlier index would let a step cut itself out.
void UIDrawer::AddStep(const Step& step) {
    _steps.push_back(step);
    // A fill with alpha below 255 lets what is beneath show through, so it covers nothing.
    if (step.What == Step::Kind::Fill && step.Color.a == 255 && !step.Rect.Empty()) {
        _covers.push_back(step.Rect);
    } else if (step.What == Step::Kind::Rounded) {
        detail::OpaqueCover(step.Rect, step.Radius, step.Softness, step.Color, *_textures, _covers);
    }
    _steps.back().CoversAfter = _covers.size();
}

struct UIDrawer::Placement {
    UIRect Rect;
    float Scale = 1.0f;
    float Alpha = 1.0f;
};

void UIDrawer::Collect(const detail::PixelRect& screen) {
    CollectVisibleGraphics(_graphics);
    _steps.clear();
    _covers.clear();
    for (const VisibleGraphic& g : _graphics) {
        if (g.Alpha <= 0.0f) {
            continue;
        }
        const RectTransform* rt = g.Element->GetGameObject().GetComponent<RectTransform>();
        if (rt == nullptr) {
            continue;
        }
        const Placement at{rt->ScreenRect(), rt->ScaleFactor(), g.Alpha};
        // Graphics of other types add no step.
        if (const auto* image = dynamic_cast<const UIImage*>(g.Element)) {
            AddImage(*image, at, screen);
        } else if (const auto* text = dynamic_cast<const UIText*>(g.Element)) {
            AddText(*text, at);
        }
    }
}

void UIDrawer::AddImage(const UIImage& image, const Placement& at,
                        const detail::PixelRect& screen) {
    const float fill = std::clamp(image.FillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) {
        return;
    }
    const UIRect& rect = at.Rect;
    // A partial fill moves only the right or the top edge; Min stays. A rectangle from x 100 to
    // 300 filled to 0.25 from the left ends at 150.
    glm::vec2 max = rect.Max;
    if (image.FillFromLeft) {
        max.x = rect.Min.x + rect.Size().x * fill;
    } else {
        max.y = rect.Min.y + rect.Size().y * fill;
    }
    // Steps are painted in list order, so the shadow has to be added before the image that lies
    // over it.
    if (image.Shadow.Tint.a > 0.0f) {
        AddImageShadow(image, at, max);
    }
    if (image.SpriteImage == nullptr) {
        AddShape(image, at, max);
    } else {
        AddSprite(image, at, max, fill, screen);
    }
}

void UIDrawer::AddImageShadow(const UIImage& image, const Placement& at, glm::vec2 max) {
    const DropShadow& shadow = image.Shadow;
    const glm::vec2 offset = shadow.Offset * at.Scale;
    // Half the blur goes outside each edge. A blur of 8 at scale 2 gives a spread of 8, a softness
    // of 16 and a radius larger by 8.
    const float spread = shadow.Blur * at.Scale * 0.5f;
    Step s;
    s.What = Step::Kind::Rounded;
    s.Rect = DevicePixels(at.Rect.Min + offset - spread, max + offset + spread);
    s.Radius = static_cast<int>(std::lround(image.CornerRadius * at.Scale + spread));
    s.Softness = static_cast<int>(std::lround(shadow.Blur * at.Scale));
    // The image itself is drawn with at.Alpha as it stands, so the tint's alpha is divided out
    // here before the shadow's own is applied. With a tint alpha of 0.5, at.Alpha 0.4 and a shadow
    // alpha of 0.5, the shadow gets 0.4. The lower bound avoids dividing by zero.
    s.Color = Bytes(shadow.Tint, shadow.Tint.a * at.Alpha / std::max(image.Tint.a, 1e-4f));
    AddStep(s);
}

void UIDrawer::AddShape(const UIImage& image, const Placement& at, glm::vec2 max) {
    Step s;
    s.Rect = DevicePixels(at.Rect.Min, max);
    s.Color = Bytes(image.Tint, at.Alpha);
    if (image.CornerRadius > 0.0f || image.Softness > 0.0f) {
        s.What = Step::Kind::Rounded;
        s.Radius = static_cast<int>(std::lround(image.CornerRadius * at.Scale));
        s.Softness = static_cast<int>(std::lround(image.Softness * at.Scale));
    }
    AddStep(s);
}

void UIDrawer::AddSprite(const UIImage& image, const Placement& at, glm::vec2 max, float fill,
                         const detail::PixelRect& screen) {
    const UIRect& rect = at.Rect;
    Step s;
    s.Rect = DevicePixels(rect.Min, max);
    if (s.Rect.Empty()) {
        return;
    }
    s.Color = Bytes(image.Tint, at.Alpha);
    s.UvMax = image.FillFromLeft ? glm::vec2{fill, 1.0f} : glm::vec2{1.0f, fill};
    // Filtered to the drawn size once it holds still: a copy pixel for pixel.
    const detail::PixelRect whole = DevicePixels(rect.Min, rect.Max);
    const Rgba8 rgb{s.Color.r, s.Color.g, s.Color.b, 255};
    if (SDL_Texture* scaled =
            _textures->ForScaledSprite(*image.SpriteImage, whole.Width(), whole.Height(), rgb)) {
        s.What = Step::Kind::Copy;
        s.Texture = scaled;
        s.Source = {0, 0, s.Rect.Width(), s.Rect.Height()};
        // The colour already went into the request for the scaled texture; only the alpha is left
        // to apply.
        s.Color = {255, 255, 255, s.Color.a};
        AddStep(s);
        return;
    }
    s.Texture = _textures->ForSprite(*image.SpriteImage);
    int w = 0;
    int h = 0;
    if (s.Texture == nullptr || SDL_QueryTexture(s.Texture, nullptr, nullptr, &w, &h) != 0) {
        return;
    }
    // At least one texel remains: 64 texels at a fill of 0.005 would round to an empty source.
    s.Source = {0, 0, std::max(1, static_cast<int>(std::lround(w * s.UvMax.x))),
                std::max(1, static_cast<int>(std::lround(h * s.UvMax.y)))};
    // A scaled copy reaching off the screen is stretched through a temporary surface by the
    // device; the textured quad clips without one.
    const bool scaled = s.Source.Width() != s.Rect.Width() || s.Source.Height() != s.Rect.Height();
    if (scaled && !Inside(s.Rect, screen)) {
        s.What = Step::Kind::Quad;
        const float height = static_cast<float>(Screen::Height());
        // The quad keeps fractional edges, unlike Rect, which is why BoundsOf looks at Min and Max
        // as well.
        s.Min = {rect.Min.x, height - max.y};
        s.Max = {max.x, height - rect.Min.y};
    } else {
        s.What = Step::Kind::Copy;
    }
    AddStep(s);
}

void UIDrawer::AddText(const UIText& text, const Placement& at) {
    if (text.Text.empty()) {
        return;
    }
    const int size = static_cast<int>(static_cast<float>(text.FontSize) * at.Scale);
    const bool bold = text.Weight == FontWeight::Bold;
    // Every colour from the one white text: one texture, one way of drawing.
    const Image* coverage = nullptr;
    const TextTexture t = _textures->ForText(text.Text, size, bold, &coverage);
    if (t.Texture == nullptr || coverage == nullptr) {
        return;
    }
    const UIRect& rect = at.Rect;
    const glm::vec2 extent{static_cast<float>(t.Width), static_cast<float>(t.Height)};
    glm::vec2 min{rect.Min.x, rect.Center().y - extent.y * 0.5f};
    if (text.Alignment == TextAlignment::Center) {
        min.x = rect.Center().x - extent.x * 0.5f;
    } else if (text.Alignment == TextAlignment::Right) {
        min.x = rect.Max.x - extent.x;
    }
    // Rounded after alignment, since centring can give half pixels; the whole-numbered extent then
    // keeps the rectangle exactly as large as the texture.
    min = glm::round(min);
    Step s;
    s.What = Step::Kind::Text;
    s.Texture = t.Texture;
    s.Coverage = coverage;
    // The shadow goes in first to lie under the text. Both use the same texture and coverage, so
    // only the rectangle and colour change between the two steps.
    if (text.ShadowTint.a > 0.0f) {
        const glm::vec2 offset = glm::round(text.ShadowOffset * at.Scale);
        const float alpha = text.ShadowTint.a * at.Alpha / std::max(text.Tint.a, 1e-4f);
        s.Rect = DevicePixels(min + offset, min + offset + extent);
        s.Color = Bytes(text.ShadowTint, std::min(alpha, 1.0f));
        AddStep(s);
    }
    s.Rect = DevicePixels(min, min + extent);
    s.Color = Bytes(text.Tint, at.Alpha);
    AddStep(s);
}

void UIDrawer::Draw(const Step& s) {
    switch (s.What) {
        case Step::Kind::Fill:
            _painter.Fill(s.Rect, s.Color);
            break;
        case Step::Kind::Rounded:
            _painter.Rounded(s.Rect, s.Radius, s.Softness, s.Color);
            break;
        case Step::Kind::Copy:
            _painter.Copy(s.Texture, s.Source, s.Rect, s.Color);
            break;
        case Step::Kind::Text:
            _painter.Text(*s.Coverage, s.Texture, s.Rect, s.Color);
            break;
        case Step::Kind::Quad: {
            // Corners run round from the top left, y down; uv below must keep the same order or
            // the sprite is distorted.
            const float xy[8] = {s.Min.x, s.Min.y, s.Max.x, s.Min.y,
                                 s.Max.x, s.Max.y, s.Min.x, s.Max.y};
            const float uv[8] = {0.0f,      0.0f,      s.UvMax.x, 0.0f,
                                 s.UvMax.x, s.UvMax.y, 0.0f,      s.UvMax.y};
            _painter.Quad(s.Texture, xy, uv, s.Color);
            break;
        }
    }
}

bool UIDrawer::Prepare() {
    int width = 0;
    int height = 0;
    // Asked on every call, so a resized output makes _screen differ from _lastScreen and forces a
    // full redraw.
    SDL_GetRendererOutputSize(_window.NativeRenderer(), &width, &height);
    _screen = {0, 0, width, height};
    Collect(_screen);
    // The steps say everything drawn: a cached texture never changes once made, and one in use
    // is dropped only to make room, which counts as a change.
    return !_submitted || !(_screen == _lastScreen) || _steps != _lastSteps ||
           _textures->Evictions() != _lastEvictions;
}

void UIDrawer::Submit() {
    _painter.Begin(_screen);
    const std::span<const detail::PixelRect> covers(_covers);
    for (const Step& s : _steps) {
        // Must be set anew for each step, as the covers that lie above shrink towards the end of
        // the list.
        _painter.SetHoles(covers.subspan(s.CoversAfter));
        Draw(s);
    }
    EndSubmit();
}

// Compares two steps without CoversAfter, an index that shifts when an earlier step gains or loses
// a cover, although the step itself looks the same.
bool UIDrawer::SameLook(const Step& a, const Step& b) {
    Step copy = a;
    copy.CoversAfter = b.CoversAfter;
    return copy == b;
}

// Pixels a step may touch: fractional quad corners are rounded outwards, then one pixel is added
// on each side. A left edge at 10.4 gives 9.
detail::PixelRect UIDrawer::BoundsOf(const Step& step) {
    detail::PixelRect r = step.Rect;
    if (step.What == Step::Kind::Quad) {
        r.X0 = std::min(r.X0, static_cast<int>(std::floor(step.Min.x)));
        r.Y0 = std::min(r.Y0, static_cast<int>(std::floor(step.Min.y)));
        r.X1 = std::max(r.X1, static_cast<int>(std::ceil(step.Max.x)));
        r.Y1 = std::max(r.Y1, static_cast<int>(std::ceil(step.Max.y)));
    }
    return {r.X0 - 1, r.Y0 - 1, r.X1 + 1, r.Y1 + 1};
}

// Compares the collected steps with the last submitted ones, so it belongs after Prepare and
// before EndSubmit swaps the lists.
void UIDrawer::AddDamage(detail::DamageRegion& damage) const {
    if (!_submitted || !(_screen == _lastScreen) || _textures->Evictions() != _lastEvictions) {
        damage.AddAll();
        return;
    }
    // The steps alike at both ends are drawn as before (a step's covers are those of later
    // steps, which are alike too, or damaged where they differ); the rest, old and new, damage
    // what they cover.
    const size_t common = std::min(_steps.size(), _lastSteps.size());
    size_t head = 0;
    while (head < common && SameLook(_steps[head], _lastSteps[head])) {
        ++head;
    }
    size_t tail = 0;
    // The limit keeps a step from counting in both head and tail. If the old list is A, A and the
    // new one A, head is 1 and tail must stay 0; a tail of 1 would leave the removed A undamaged.
    while (tail < common - head &&
           SameLook(_steps[_steps.size() - 1 - tail], _lastSteps[_lastSteps.size() - 1 - tail])) {
        ++tail;
    }
    for (size_t i = head; i + tail < _steps.size(); ++i) {
        damage.Add(BoundsOf(_steps[i]));
    }
    // Old steps count too: the place a moved or removed element has left must be repainted.
    for (size_t i = head; i + tail < _lastSteps.size(); ++i) {
        damage.Add(BoundsOf(_lastSteps[i]));
    }
}

bool UIDrawer::HoldScaled(std::vector<detail::PixelRect>& parts) const {
    bool changed = false;
    for (const Step& s : _steps) {
        const bool scaled = s.What == Step::Kind::Quad ||
                            (s.What == Step::Kind::Copy && (s.Source.Width() != s.Rect.Width() ||
                                                            s.Source.Height() != s.Rect.Height()));
        if (scaled) {
            // Hold stands on the left so that it runs for every scaled step; the other way round,
            // the first change would skip the rest.
            changed = detail::DamageRegion::Hold(parts, BoundsOf(s)) || changed;
        }
    }
    return changed;
}

void UIDrawer::SubmitParts(std::span<const detail::PixelRect> parts) {
    const std::span<const detail::PixelRect> covers(_covers);
    for (const detail::PixelRect& part : parts) {
        _painter.Begin(_screen, part);
        // Every part goes through the steps in full order, since overlapping ones must still be
        // painted back to front within it.
        for (const Step& s : _steps) {
            if (detail::Intersection(BoundsOf(s), part).Empty()) {
                continue;
            }
            _painter.SetHoles(covers.subspan(s.CoversAfter));
            Draw(s);
        }
        _painter.End();
    }
    EndSubmit();
}

void UIDrawer::EndSubmit() {
    _textures->EndFrame();
    // A swap keeps both buffers' storage for reuse; the stale steps left in _steps are cleared by
    // the next Collect.
    _lastSteps.swap(_steps);
    _lastScreen = _screen;
    // Read after EndFrame, so that evictions made there do not count as a change in the next
    // frame.
    _lastEvictions = _textures->Evictions();
    _submitted = true;
}

}  // namespace Engine
