// Draw list submission.
#include "engine/render/detail/draw_list_submit.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include <SDL.h>

namespace Engine::detail {
namespace {

// Triangles a-b-c, a-c-d forming an upright rectangle of one colour that shows its whole texture
// the right way round: the device copies that as a rectangle (one pass, a fast blit) instead of
// mapping two triangles pixel by pixel. A scaled copy off the view's edge would go through a
// temporary surface, so that one stays two triangles.
bool AsCopy(SDL_Texture* texture, const DrawVertex* vertices, const int32_t* q,
            const SDL_Rect& view, SDL_Rect* dst) {
    if (q[0] != q[3] || q[2] != q[4]) {
        return false;
    }
    const DrawVertex& a = vertices[q[0]];
    const DrawVertex& b = vertices[q[1]];
    const DrawVertex& c = vertices[q[2]];
    const DrawVertex& d = vertices[q[5]];
    if (!(a.Color == b.Color && a.Color == c.Color && a.Color == d.Color)) {
        return false;
    }
    const glm::vec2 lo = glm::min(a.Position, c.Position);
    const glm::vec2 hi = glm::max(a.Position, c.Position);
    if (lo.x == hi.x || lo.y == hi.y) {
        return false;
    }
    const bool bFirst = b.Position == glm::vec2(a.Position.x, c.Position.y) &&
                        d.Position == glm::vec2(c.Position.x, a.Position.y);
    const bool dFirst = d.Position == glm::vec2(a.Position.x, c.Position.y) &&
                        b.Position == glm::vec2(c.Position.x, a.Position.y);
    if (!bFirst && !dFirst) {
        return false;
    }
    // Texture rows run top down, as device rows do.
    for (const DrawVertex* v : {&a, &b, &c, &d}) {
        const glm::vec2 uv{v->Position.x == lo.x ? 0.0f : 1.0f,
                           v->Position.y == lo.y ? 0.0f : 1.0f};
        if (v->Uv != uv) {
            return false;
        }
    }
    const int x0 = static_cast<int>(std::lround(lo.x));
    const int y0 = static_cast<int>(std::lround(lo.y));
    *dst = {x0, y0, static_cast<int>(std::lround(hi.x)) - x0,
            static_cast<int>(std::lround(hi.y)) - y0};
    if (dst->w <= 0 || dst->h <= 0) {
        return false;
    }
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) {
        return false;
    }
    const bool inside =
        dst->x >= 0 && dst->y >= 0 && dst->x + dst->w <= view.w && dst->y + dst->h <= view.h;
    return inside || (w == dst->w && h == dst->h);
}

void SubmitTriangles(SDL_Renderer* device, const DrawList& list, const DrawList::Batch& batch,
                     uint32_t first, uint32_t count) {
    if (count == 0) {
        return;
    }
    const DrawVertex* v = list.Vertices().data();
    SDL_RenderGeometryRaw(device, batch.Texture, &v->Position.x, sizeof(DrawVertex),
                          reinterpret_cast<const SDL_Color*>(&v->Color), sizeof(DrawVertex),
                          &v->Uv.x, sizeof(DrawVertex), static_cast<int>(list.Vertices().size()),
                          list.Indices().data() + first, static_cast<int>(count), sizeof(int32_t));
}

}  // namespace

void SubmitDrawList(SDL_Renderer* device, const DrawList& list) {
    SubmitDrawList(device, list, 0, static_cast<uint32_t>(list.Indices().size()));
}

void SubmitDrawList(SDL_Renderer* device, const DrawList& list, uint32_t first, uint32_t last) {
    const DrawVertex* vertices = list.Vertices().data();
    const int32_t* indices = list.Indices().data();
    SDL_Rect view;
    SDL_RenderGetViewport(device, &view);
    const auto& batches = list.Batches();
    // The batch holding `first`: the last one starting at or before it.
    auto batch = std::upper_bound(
        batches.begin(), batches.end(), first,
        [](uint32_t index, const DrawList::Batch& b) { return index < b.FirstIndex; });
    if (batch != batches.begin()) {
        --batch;
    }
    for (; batch != batches.end() && batch->FirstIndex < last; ++batch) {
        const uint32_t begin = std::max(batch->FirstIndex, first);
        const uint32_t end = std::min(batch->FirstIndex + batch->IndexCount, last);
        if (begin >= end) {
            continue;
        }
        SDL_SetRenderDrawBlendMode(device,
                                   batch->Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (batch->Texture == nullptr) {
            SubmitTriangles(device, list, *batch, begin, end - begin);
            continue;
        }
        // Triangles in order; rectangles among them are copied, the rest go as they are.
        uint32_t pending = begin;
        for (uint32_t i = begin; i + 6 <= end;) {
            SDL_Rect dst;
            if (!AsCopy(batch->Texture, vertices, indices + i, view, &dst)) {
                i += 3;
                continue;
            }
            SubmitTriangles(device, list, *batch, pending, i - pending);
            const Rgba8 color = vertices[indices[i]].Color;
            SDL_SetTextureColorMod(batch->Texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(batch->Texture, color.a);
            SDL_RenderCopy(device, batch->Texture, nullptr, &dst);
            i += 6;
            pending = i;
        }
        SubmitTriangles(device, list, *batch, pending, end - pending);
    }
    SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND);
}

}  // namespace Engine::detail
