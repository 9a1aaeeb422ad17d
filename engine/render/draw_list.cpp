// DrawList batching.
#include "engine/render/draw_list.h"

namespace Engine {

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _texture = nullptr;
}

void DrawList::SetTexture(SDL_Texture* texture) {
    _texture = texture;
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (_batches.empty() || _batches.back().Texture != _texture) {
        _batches.push_back({_texture, static_cast<uint32_t>(_indices.size()), 0});
    }
    _indices.push_back(static_cast<int32_t>(a));
    _indices.push_back(static_cast<int32_t>(b));
    _indices.push_back(static_cast<int32_t>(c));
    _batches.back().IndexCount += 3;
}

}  // namespace Engine
