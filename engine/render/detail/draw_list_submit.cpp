// Draw list submission.
#include "engine/render/detail/draw_list_submit.h"

#include <SDL.h>

namespace Engine::detail {

void SubmitDrawList(SDL_Renderer* device, const DrawList& list) {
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

}  // namespace Engine::detail
