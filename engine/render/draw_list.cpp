// DrawList batching.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Engine {

// Cheap checks come first: vertex counts, then indices and batches, and the vertex bytes last. The
// assert pins the vertex at 8 + 4 + 8 bytes, so no padding with stray contents takes part. As
// bytes are compared, 0.0 and -0.0 count as different.
bool DrawList::SameAs(const DrawList& other) const {
    static_assert(sizeof(DrawVertex) == 20, "vertices compare as bytes");
    return _vertices.size() == other._vertices.size() && SameBatches(other) &&
           (_vertices.empty() || std::memcmp(_vertices.data(), other._vertices.data(),
                                             _vertices.size() * sizeof(DrawVertex)) == 0);
}

bool DrawList::SameBatches(const DrawList& other) const {
    if (_indices != other._indices || _batches.size() != other._batches.size()) {
        return false;
    }
    for (size_t i = 0; i < _batches.size(); ++i) {
        const Batch& a = _batches[i];
        const Batch& b = other._batches[i];
        if (a.Texture != b.Texture || a.FirstIndex != b.FirstIndex ||
            a.IndexCount != b.IndexCount || a.Opaque != b.Opaque) {
            return false;
        }
    }
    return true;
}

size_t DrawList::BatchAt(uint32_t index) const {
    // Finds the first batch that starts after `index`; the one before it holds the index. With
    // batches starting at 0, 6 and 9, index 6 stops at the third and gives 1. The list must have a
    // batch, or the subtraction wraps.
    const auto after =
        std::upper_bound(_batches.begin(), _batches.end(), index,
                         [](uint32_t i, const Batch& batch) { return i < batch.FirstIndex; });
    return static_cast<size_t>(after - _batches.begin()) - 1;
}

bool DrawList::SameSpan(const Span& mine, const DrawList& other, const Span& theirs) const {
    const uint32_t vertices = mine.VertexEnd - mine.FirstVertex;
    const uint32_t indices = mine.IndexEnd - mine.FirstIndex;
    if (vertices != theirs.VertexEnd - theirs.FirstVertex ||
        indices != theirs.IndexEnd - theirs.FirstIndex) {
        return false;
    }
    if (vertices > 0 &&
        std::memcmp(&_vertices[mine.FirstVertex], &other._vertices[theirs.FirstVertex],
                    vertices * sizeof(DrawVertex)) != 0) {
        return false;
    }
    // Indices count from the start of the whole list, so each is taken relative to its span: 12 in
    // a span starting at vertex 10 matches 6 in one starting at 4.
    const auto shift = static_cast<int32_t>(mine.FirstVertex);
    const auto otherShift = static_cast<int32_t>(theirs.FirstVertex);
    for (uint32_t k = 0; k < indices; ++k) {
        if (_indices[mine.FirstIndex + k] - shift !=
            other._indices[theirs.FirstIndex + k] - otherShift) {
            return false;
        }
    }
    // An empty span may sit at the very end of a list or in one without batches, where BatchAt has
    // nothing to find.
    if (indices == 0) {
        return true;
    }
    // A batch starts where the texture (or opaqueness) changes: the runs must agree.
    size_t a = BatchAt(mine.FirstIndex);
    size_t b = other.BatchAt(theirs.FirstIndex);
    for (uint32_t k = 0; k < indices;) {
        const Batch& x = _batches[a];
        const Batch& y = other._batches[b];
        if (x.Texture != y.Texture || x.Opaque != y.Opaque) {
            return false;
        }
        // Batch ends are measured from the span's start, as a batch may begin before the span or
        // run past it. If they are 6 and 3, `k` becomes 3 and only `b` moves on; neighbouring
        // batches differ, so the next pass finds the mismatch.
        const uint32_t xEnd = x.FirstIndex + x.IndexCount - mine.FirstIndex;
        const uint32_t yEnd = y.FirstIndex + y.IndexCount - theirs.FirstIndex;
        k = std::min({xEnd, yEnd, indices});
        a += xEnd == k ? 1 : 0;
        b += yEnd == k ? 1 : 0;
    }
    return true;
}

void DrawList::Swap(DrawList& other) noexcept {
    _vertices.swap(other._vertices);
    _indices.swap(other._indices);
    _batches.swap(other._batches);
    std::swap(_texture, other._texture);
}

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _texture = nullptr;
}

void DrawList::SetTexture(SDL_Texture* texture) {
    // No batch is opened here but by the next triangle, so a texture set and never drawn with
    // leaves no empty batch.
    _texture = texture;
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Corner colours are read now, so the three vertices must already be added.
    const bool opaque = _texture == nullptr && _vertices[a].Color.a == 255 &&
                        _vertices[b].Color.a == 255 && _vertices[c].Color.a == 255;
    if (_batches.empty() || _batches.back().Texture != _texture ||
        _batches.back().Opaque != opaque) {
        // Taken before the indices are pushed: after two triangles the new batch starts at 6.
        _batches.push_back({_texture, static_cast<uint32_t>(_indices.size()), 0, opaque});
    }
    _indices.push_back(static_cast<int32_t>(a));
    _indices.push_back(static_cast<int32_t>(b));
    _indices.push_back(static_cast<int32_t>(c));
    _batches.back().IndexCount += 3;
}

}  // namespace Engine
