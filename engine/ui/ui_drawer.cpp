// UIDrawer: rectangles, rounded shapes, shadows, sprites and text of the visible UI, back to front.
#include "engine/ui/ui_drawer.h"

#include <cmath>

#include <glm/common.hpp>

#include <SDL.h>

#include "engine/core/game_object.h"
#include "engine/render/detail/rounded_mask.h"
#include "engine/render/detail/texture_cache.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace Engine {
namespace {

Rgba8 Bytes(const Color& c, float alpha) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(alpha)};
}

// Screen pixels (y up) to device pixels (y down).
glm::vec2 Device(glm::vec2 p) {
    return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

void AddRect(DrawList& list, glm::vec2 min, glm::vec2 max, Rgba8 color, glm::vec2 uvMin,
             glm::vec2 uvMax) {
    const uint32_t first = list.NextVertex();
    list.AddVertex(Device({min.x, min.y}), color, {uvMin.x, uvMax.y});
    list.AddVertex(Device({max.x, min.y}), color, {uvMax.x, uvMax.y});
    list.AddVertex(Device({max.x, max.y}), color, {uvMax.x, uvMin.y});
    list.AddVertex(Device({min.x, max.y}), color, {uvMin.x, uvMin.y});
    list.AddQuad(first, first + 1, first + 2, first + 3);
}

// A rounded rectangle as nine slices of the cached mask: corners at their own pixel size, edges
// and middle stretched from the mask's middle row and column.
void AddRounded(DrawList& list, detail::TextureCache& textures, glm::vec2 min, glm::vec2 max,
                float radius, float softness, Rgba8 color) {
    min = glm::round(min);
    max = glm::round(max);
    const glm::vec2 size = max - min;
    if (size.x < 2.0f || size.y < 2.0f) {
        return;
    }
    const int soft = static_cast<int>(std::lround(softness));
    const int r =
        detail::FittingRadius(static_cast<int>(std::lround(radius)), soft, size.x, size.y);
    int corner = 0;
    SDL_Texture* mask = textures.ForRoundedMask(r, soft, &corner);
    if (mask == nullptr) {
        return;
    }
    list.SetTexture(mask);
    const float c = static_cast<float>(corner);
    const float side = 2.0f * c + 1.0f;
    const float xs[4] = {min.x, min.x + c, max.x - c, max.x};
    const float ys[4] = {min.y, min.y + c, max.y - c, max.y};
    // Texture coordinates of each slice's two ends; the middle slice samples one texel.
    const float u[3][2] = {
        {0.0f, c / side}, {(c + 0.5f) / side, (c + 0.5f) / side}, {(c + 1.0f) / side, 1.0f}};
    for (int row = 0; row < 3; ++row) {
        if (ys[row + 1] <= ys[row]) {
            continue;
        }
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col]) {
                continue;
            }
            // AddRect reads texture rows top down; the mask is symmetric, so its rows are
            // handed over bottom up.
            AddRect(list, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, color,
                    {u[col][0], u[row][1]}, {u[col][1], u[row][0]});
        }
    }
}

}  // namespace

UIDrawer::UIDrawer(Window& window)
    : _window(window), _textures(std::make_unique<detail::TextureCache>(window.NativeRenderer())) {}

UIDrawer::~UIDrawer() = default;

void UIDrawer::DrawFrame() {
    CollectVisibleGraphics(_graphics);
    _list.Clear();
    for (const VisibleGraphic& g : _graphics) {
        if (g.Alpha <= 0.0f) {
            continue;
        }
        const RectTransform* rt = g.Element->GetGameObject().GetComponent<RectTransform>();
        if (rt == nullptr) {
            continue;
        }
        const UIRect rect = rt->ScreenRect();
        const float scale = rt->ScaleFactor();
        if (const auto* image = dynamic_cast<const UIImage*>(g.Element)) {
            const float fill = std::clamp(image->FillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) {
                continue;
            }
            glm::vec2 max = rect.Max;
            if (image->FillFromLeft) {
                max.x = rect.Min.x + rect.Size().x * fill;
            } else {
                max.y = rect.Min.y + rect.Size().y * fill;
            }
            const DropShadow& shadow = image->Shadow;
            if (shadow.Tint.a > 0.0f) {
                const glm::vec2 offset = shadow.Offset * scale;
                const float spread = shadow.Blur * scale * 0.5f;
                AddRounded(
                    _list, *_textures, rect.Min + offset - spread, max + offset + spread,
                    image->CornerRadius * scale + spread, shadow.Blur * scale,
                    Bytes(shadow.Tint, shadow.Tint.a * g.Alpha / std::max(image->Tint.a, 1e-4f)));
            }
            if (image->SpriteImage == nullptr &&
                (image->CornerRadius > 0.0f || image->Softness > 0.0f)) {
                AddRounded(_list, *_textures, rect.Min, max, image->CornerRadius * scale,
                           image->Softness * scale, Bytes(image->Tint, g.Alpha));
                continue;
            }
            _list.SetTexture(image->SpriteImage ? _textures->ForSprite(*image->SpriteImage)
                                                : nullptr);
            const glm::vec2 uvMax =
                image->FillFromLeft ? glm::vec2{fill, 1.0f} : glm::vec2{1.0f, fill};
            AddRect(_list, rect.Min, max, Bytes(image->Tint, g.Alpha), {0.0f, 0.0f}, uvMax);
        } else if (const auto* text = dynamic_cast<const UIText*>(g.Element)) {
            const int size = static_cast<int>(static_cast<float>(text->FontSize) * scale);
            const TextTexture t =
                text->Text.empty()
                    ? TextTexture{}
                    : _textures->ForText(text->Text, size, text->Weight == FontWeight::Bold);
            if (t.Texture == nullptr) {
                continue;
            }
            const glm::vec2 extent{static_cast<float>(t.Width), static_cast<float>(t.Height)};
            glm::vec2 min{rect.Min.x, rect.Center().y - extent.y * 0.5f};
            if (text->Alignment == TextAlignment::Center) {
                min.x = rect.Center().x - extent.x * 0.5f;
            } else if (text->Alignment == TextAlignment::Right) {
                min.x = rect.Max.x - extent.x;
            }
            min = glm::round(min);
            _list.SetTexture(t.Texture);
            if (text->ShadowTint.a > 0.0f) {
                const glm::vec2 offset = glm::round(text->ShadowOffset * scale);
                const float alpha = text->ShadowTint.a * g.Alpha / std::max(text->Tint.a, 1e-4f);
                AddRect(_list, min + offset, min + offset + extent,
                        Bytes(text->ShadowTint, std::min(alpha, 1.0f)), {0.0f, 0.0f}, {1.0f, 1.0f});
            }
            AddRect(_list, min, min + extent, Bytes(text->Tint, g.Alpha), {0.0f, 0.0f},
                    {1.0f, 1.0f});
        }
    }
    SDL_Renderer* device = _window.NativeRenderer();
    const auto& vertices = _list.Vertices();
    const auto& indices = _list.Indices();
    for (const DrawList::Batch& batch : _list.Batches()) {
        const DrawVertex* v = vertices.data();
        if (batch.Texture != nullptr) {
            SDL_SetTextureBlendMode(batch.Texture, SDL_BLENDMODE_BLEND);
        }
        SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometryRaw(device, batch.Texture, &v->Position.x, sizeof(DrawVertex),
                              reinterpret_cast<const SDL_Color*>(&v->Color), sizeof(DrawVertex),
                              &v->Uv.x, sizeof(DrawVertex), static_cast<int>(vertices.size()),
                              indices.data() + batch.FirstIndex, static_cast<int>(batch.IndexCount),
                              sizeof(int32_t));
    }
    _textures->EndFrame();
}

}  // namespace Engine
