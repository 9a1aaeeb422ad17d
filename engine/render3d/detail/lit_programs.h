// LitPrograms: the lit programs of one vertex main, a variant for each combination of texture
// and vertex colours, each compiled on its first use on a context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class Material;
class MaterialPropertyBlock;
class ShaderProgram;
}  // namespace Engine

namespace Engine::detail {

struct LitVariant {
    bool Textured = true;
    bool VertexColors = true;
};

// What a draw of `material`, with `block` over it, needs: a texture only when "_MainTex" holds
// a picture (else it samples white), colours only when the mesh has them.
LitVariant LitVariantFor(const Material& material, const MaterialPropertyBlock* block,
                         bool meshHasColors);

class LitPrograms {
public:
    // `vertexMain` is GLSL after the standard surface (kLitSurfaceVertex): it declares its own
    // inputs and uniforms and calls PassSurface. `owner` names the compiler's errors in the log.
    LitPrograms(const char* vertexMain, const char* owner);
    ~LitPrograms();
    LitPrograms(const LitPrograms&) = delete;
    LitPrograms& operator=(const LitPrograms&) = delete;

    // Null when the variant does not build: the compiler's error goes to `error`, or to the
    // log (once per context) without one.
    const ShaderProgram* Get(LitVariant variant, std::string* error = nullptr);
    // Lets every program go (while their context is still current).
    void Release();

private:
    const char* _vertexMain;
    const char* _owner;
    std::unique_ptr<ShaderProgram> _programs[4];
    bool _failed[4] = {};
    uint64_t _generation = 0;
};

}  // namespace Engine::detail
