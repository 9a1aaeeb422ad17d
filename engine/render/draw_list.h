// DrawList: the triangles of one camera's frame, in drawing order, batched by texture.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

struct SDL_Texture;

namespace Engine {

// Position in SDL pixels (origin top left, y down), as the device draws them.
struct DrawVertex {
    glm::vec2 Position;
    Rgba8 Color;
    glm::vec2 Uv;
};

class DrawList {
public:
    struct Batch {
        SDL_Texture* Texture;  // null: untextured
        uint32_t FirstIndex;
        uint32_t IndexCount;
        // Untextured and opaque at every corner: the device may draw it without blending,
        // which the software renderer does far faster and with the same pixels.
        bool Opaque;
    };

    void Clear();
    // Following triangles use `texture`; a change of texture, or between opaque untextured
    // triangles and the others, starts a new batch.
    void SetTexture(SDL_Texture* texture);
    // Index of the next vertex added.
    uint32_t NextVertex() const { return static_cast<uint32_t>(_vertices.size()); }
    void AddVertex(glm::vec2 position, Rgba8 color, glm::vec2 uv = {0.0f, 0.0f}) {
        _vertices.push_back({position, color, uv});
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

    // A part of the list: what one renderer added, vertices and triangles.
    struct Span {
        uint32_t FirstVertex = 0;
        uint32_t VertexEnd = 0;
        uint32_t FirstIndex = 0;
        uint32_t IndexEnd = 0;
    };

    // The same triangles, colours, textures and batches.
    bool SameAs(const DrawList& other) const;
    // `mine` of this list draws what `theirs` of `other` does: the same vertices, the same
    // triangles among them and the same textures.
    bool SameSpan(const Span& mine, const DrawList& other, const Span& theirs) const;
    // The same indices and batches; vertices may differ.
    bool SameBatches(const DrawList& other) const;
    void Swap(DrawList& other) noexcept;

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<int32_t>& Indices() const { return _indices; }
    const std::vector<Batch>& Batches() const { return _batches; }

private:
    // The batch holding the index `index`.
    size_t BatchAt(uint32_t index) const;

    std::vector<DrawVertex> _vertices;
    std::vector<int32_t> _indices;
    std::vector<Batch> _batches;
    SDL_Texture* _texture = nullptr;
};

}  // namespace Engine
