// Pass3D: what a 3-D renderer is given while it draws: the camera's matrices, the light, the
// standard lit program and helpers that set uniforms from materials and count the draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/color.h"

namespace Engine {

class Camera;
class GpuTexture;
class Material;
class MaterialPropertyBlock;
class Mesh;
class ShaderProgram;
class Sprite;

enum class BlendMode { Opaque, Alpha, Additive };

// A vertex of triangles built on the CPU each frame (particles, trails, sprites), in world space.
struct DynamicVertex {
    glm::vec3 Position{0.0f};
    glm::vec2 Uv{0.0f};
    Color Tint = Color::White();
};

class Pass3D {
public:
    virtual ~Pass3D() = default;

    virtual const Camera& GetCamera() const = 0;
    // World to eye, eye to clip (arranged so the read-back comes out top row first: renderers
    // need not care), and both together.
    virtual const glm::mat4& View() const = 0;
    virtual const glm::mat4& Projection() const = 0;
    virtual const glm::mat4& ViewProjection() const = 0;
    virtual glm::vec3 CameraPosition() const = 0;
    // The camera's right, up and forward in the world (for quads that face it).
    virtual glm::vec3 CameraRight() const = 0;
    virtual glm::vec3 CameraUp() const = 0;
    virtual glm::vec3 CameraForward() const = 0;
    // The way the main light travels and its colour times intensity (black with no light);
    // the ambient light.
    virtual glm::vec3 LightDirection() const = 0;
    virtual glm::vec3 LightColor() const = 0;
    virtual glm::vec3 Ambient() const = 0;

    // The standard program: lit by the light and the ambient, "_Color" times "_MainTex" times
    // the vertex colour; "_Unlit" = 1 shows the colour as it is.
    virtual const ShaderProgram& LitProgram() = 0;
    // Sets the uniforms the frame fixes, where `program` has them: u_ViewProj, u_View, u_Proj,
    // u_CameraPos, u_LightDir, u_LightColor, u_Ambient, u_Time (seconds of game time).
    virtual void ApplyFrame(const ShaderProgram& program) const = 0;
    // Sets every uniform named as a material property from `block` first, then `material`:
    // floats, vec4 colours or vectors, and sampler2D textures ("_MainTex" gets its tiling and
    // offset as "_MainTex_ST"). Textures take units from `firstUnit` on; returns the next free.
    virtual int ApplyMaterial(const ShaderProgram& program, const Material& material,
                              const MaterialPropertyBlock* block, int firstUnit = 0) = 0;
    // Draws one sub-mesh with the lit program.
    virtual void DrawMesh(const Mesh& mesh, int subMesh, const Material& material,
                          const MaterialPropertyBlock* block, const glm::mat4& model) = 0;
    // Draws triangles built this frame, unlit: "_MainTex" times "_Color" times the vertex tint,
    // with the blend and depth-write state as set.
    virtual void DrawDynamic(const DynamicVertex* vertices, size_t vertexCount,
                             const uint32_t* indices, size_t indexCount,
                             const Material& material) = 0;
    virtual void SetBlend(BlendMode mode) = 0;
    // Whether depth is written (transparent renderers usually test but do not write).
    virtual void SetDepthWrite(bool write) = 0;
    // Back faces are culled unless turned off (two-sided quads); set again per renderer.
    virtual void SetCullBackFaces(bool cull) = 0;
    // The device texture of a sprite's picture, made once; a white texel for null.
    virtual const GpuTexture& TextureFor(const Sprite* sprite) = 0;
    // False when a sphere of the world lies wholly outside the camera's view (always true while
    // the view's culling is off), and a renderer may leave out what is in it; DrawMesh does so
    // with the mesh's bounds.
    virtual bool InView(const glm::vec3& center, float radius) const = 0;
    // Each draw call a renderer makes by itself.
    virtual void CountDraw(size_t triangles) = 0;
    // Triangles of a draw it left out as not in view (counted in its CountDraw too).
    virtual void CountSkipped(size_t triangles) = 0;
    // Particles drawn this frame, for the view's statistics.
    virtual void CountParticles(int count) = 0;
};

}  // namespace Engine
