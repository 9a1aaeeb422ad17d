// UIDrawer: rectangles, sprites and text of the visible UI, back to front.
#include "engine/ui/ui_drawer.h"

#include <SDL.h>

#include "engine/core/game_object.h"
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
        if (const auto* image = dynamic_cast<const UIImage*>(g.Element)) {
            const float fill = std::clamp(image->FillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) {
                continue;
            }
            glm::vec2 max = rect.Max;
            max.y = rect.Min.y + rect.Size().y * fill;
            _list.SetTexture(image->SpriteImage ? _textures->ForSprite(*image->SpriteImage)
                                                : nullptr);
            AddRect(_list, rect.Min, max, Bytes(image->Tint, g.Alpha), {0.0f, 0.0f}, {1.0f, fill});
        } else if (const auto* text = dynamic_cast<const UIText*>(g.Element)) {
            const int size =
                static_cast<int>(static_cast<float>(text->FontSize) * rt->ScaleFactor());
            const TextTexture t =
                text->Text.empty() ? TextTexture{} : _textures->ForText(text->Text, size);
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
            _list.SetTexture(t.Texture);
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
