// Lit program variants: sources put together from the shared surface and a vertex main.
#include "engine/render3d/detail/lit_programs.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render3d/detail/lit_shader.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/material_property_block.h"

namespace Engine::detail {

// Chooses and builds the lit program a draw needs. LitVariantFor boils material, property block
// and mesh down to two flags, and LitPrograms::Get maps those flags to one of four slots,
// compiling a slot's program the first time it is asked for. Programs and failure marks belong to
// one context generation and are dropped together when it changes.
LitVariant LitVariantFor(const Material& material, const MaterialPropertyBlock* block,
                         bool meshHasColors) {
    static const int mainTex = Material::PropertyToID("_MainTex");
    bool textured = block != nullptr && block->FindTexture(mainTex) != nullptr;
    // The block's texture comes first; the material is asked only when the block has none, and a
    // sprite with an empty image counts as untextured.
    if (!textured) {
        const auto sprite = material.GetTexture(mainTex);
        textured = sprite != nullptr && !sprite->GetImage().Empty();
    }
    return {textured, meshHasColors};
}

LitPrograms::LitPrograms(const char* vertexMain, const char* owner)
    : _vertexMain(vertexMain), _owner(owner) {}

LitPrograms::~LitPrograms() = default;

void LitPrograms::Release() {
    for (int i = 0; i < 4; ++i) {
        _programs[i].reset();
        _failed[i] = false;
    }
}

const ShaderProgram* LitPrograms::Get(LitVariant variant, std::string* error) {
    if (_generation != Gpu::ContextGeneration()) {
        _generation = Gpu::ContextGeneration();
        Release();
    }
    // Texture is bit 0 and vertex colours bit 1: colours without a texture give slot 2, both give
    // slot 3.
    const int slot = (variant.Textured ? 1 : 0) + (variant.VertexColors ? 2 : 0);
    if (_programs[slot] == nullptr && !_failed[slot]) {
        std::string defines = "#version 300 es\n";
        if (variant.Textured) {
            defines += "#define TEXTURED\n";
        }
        if (variant.VertexColors) {
            defines += "#define VERTEX_COLORS\n";
        }
        std::string why;
        // Both stages get the same defines so that their varyings match, and the #version line has
        // to stay first in each source.
        _programs[slot] = ShaderProgram::Compile(defines + kLitSurfaceVertex + _vertexMain,
                                                 defines + kLitFragmentBody, &why);
        if (_programs[slot] == nullptr) {
            // Remembered so that a variant that does not build is not compiled again on each draw;
            // later calls return null at once until Release or a new context.
            _failed[slot] = true;
            if (error != nullptr) {
                *error = why;
            } else {
                Log::Error(std::string(_owner) + ": " + why);
            }
        }
    }
    return _programs[slot].get();
}

}  // namespace Engine::detail
