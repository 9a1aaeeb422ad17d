// GPU resources for 3-D renderers: shader programs, textures and meshes on the 3-D view's GL ES
// context, with no GL in this header. Everything here needs the context current, which it is
// while renderers draw; elsewhere, call Gpu::MakeCurrent() first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class Mesh;

namespace Gpu {
// A 3-D view's context exists (made, and not yet torn down).
bool Available();
// Makes the context current on this thread; false when there is none.
bool MakeCurrent();
// GL_RENDERER as the driver reports it; empty without a context.
const std::string& RendererName();
// GL ES 3.1 or later: compute programs, image load and store, storage buffers.
bool ComputeSupported();
// Bumped each time a context is made; resources of an older one are dead and let go without GL.
uint64_t ContextGeneration();
}  // namespace Gpu

// A linked program. Uniforms are looked up by name once and cached; a missing uniform has
// location -1, and setting it does nothing (as GL does).
class ShaderProgram {
public:
    enum class UniformKind { Float, Vec2, Vec3, Vec4, Mat3, Mat4, Int, Sampler2D, Other };
    struct ActiveUniform {
        std::string Name;
        int Location;
        UniformKind Kind;
    };

    // GLSL ES sources with their own #version line. Null with the compiler's log in `error`.
    static std::unique_ptr<ShaderProgram> Compile(std::string_view vertexSource,
                                                  std::string_view fragmentSource,
                                                  std::string* error);
    // A compute program (needs ComputeSupported()).
    static std::unique_ptr<ShaderProgram> CompileCompute(std::string_view source,
                                                         std::string* error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    uint32_t Handle() const { return _program; }
    void Use() const;
    int Uniform(std::string_view name) const;
    // Every active uniform, as the linker reports it (arrays by their first element's name).
    const std::vector<ActiveUniform>& ActiveUniforms() const { return _active; }
    // The material property identifier of each active uniform's name, in the same order.
    const std::vector<int>& UniformPropertyIds() const { return _propertyIds; }

    void SetInt(int location, int value) const;
    void SetFloat(int location, float value) const;
    void SetVec2(int location, const glm::vec2& value) const;
    void SetVec3(int location, const glm::vec3& value) const;
    void SetVec4(int location, const glm::vec4& value) const;
    void SetMat3(int location, const glm::mat3& value) const;
    void SetMat4(int location, const glm::mat4& value) const;
    void SetMat4Array(int location, const glm::mat4* values, int count) const;

    // Compute programs: the local group size the source declares, and a dispatch followed by
    // a barrier for every kind of access, so what it wrote is seen by whatever reads next.
    glm::ivec3 WorkGroupSize() const;
    void Dispatch(int groupsX, int groupsY, int groupsZ) const;

private:
    ShaderProgram() = default;
    // Links the compiled stages into a program and deletes them, whatever the outcome.
    static std::unique_ptr<ShaderProgram> Link(const uint32_t* stages, size_t count,
                                               std::string* error);
    void ReadUniforms();
    uint32_t _program = 0;
    uint64_t _generation = 0;
    std::vector<ActiveUniform> _active;
    std::vector<int> _propertyIds;
    mutable std::vector<std::pair<std::string, int>> _lookups;
};

enum class TextureFormat { Rgba8, Rgba16F, Rgba32F };

// A 2-D texture of fixed size and format (immutable storage, so compute programs may write it
// as an image). Rgba8 takes bytes; the float formats take floats (four per texel).
class GpuTexture {
public:
    struct Options {
        bool Linear = true;  // filtering; false samples the nearest texel (data textures)
        bool Repeat = true;  // wrapping; false clamps to the edge
    };
    // Null with a reason in `error` when the size is not positive or too large for the device.
    static std::shared_ptr<GpuTexture> Create(int width, int height, TextureFormat format,
                                              const void* pixels, std::string* error = nullptr);
    static std::shared_ptr<GpuTexture> Create(int width, int height, TextureFormat format,
                                              const void* pixels, Options options,
                                              std::string* error = nullptr);
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    uint32_t Handle() const { return _texture; }

    // Replaces every texel; rows run from the texture's first row (v = 0) up.
    void Upload(const void* pixels);
    void Bind(int unit) const;
    // For compute programs: binds level 0 as image `unit`, write-only or read-write.
    void BindImage(int unit, bool readable) const;
    // Reads every texel back as floats, four per texel (bytes come back as 0..1). Empty when
    // the device cannot read this format back.
    std::vector<float> ReadBack() const;

private:
    GpuTexture() = default;
    uint32_t _texture = 0;
    uint64_t _generation = 0;
    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::Rgba8;
};

// A mesh's vertices and indices on the device. The standard attribute locations are below;
// a renderer kind adds its own streams (bone indices and weights, instance data) at other
// locations through SetFloatAttribute/SetIntAttribute.
class GpuMesh {
public:
    static constexpr int kPosition = 0;  // vec3
    static constexpr int kNormal = 1;    // vec3
    static constexpr int kTangent = 2;   // vec4, w the bitangent's sign
    static constexpr int kUv = 3;        // vec2
    static constexpr int kColor = 4;     // vec4, white when the mesh has none
    static constexpr int kFirstFree = 5;

    static std::unique_ptr<GpuMesh> Upload(const Mesh& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // `components` values per vertex (1 to 4), `vertexCount` vertices; per instance when
    // `divisor` is 1.
    void SetFloatAttribute(int location, int components, const float* data, size_t vertexCount,
                           int divisor = 0);
    void SetIntAttribute(int location, int components, const int32_t* data, size_t vertexCount,
                         int divisor = 0);
    // Per-instance data for instanced draws: `vec4s` vec4 attributes an instance, at locations
    // `firstLocation` on, from `instances` x `vec4s` x 4 floats. One buffer, refilled each call
    // (grown when too small).
    void SetInstanceStream(int firstLocation, int vec4s, const float* data, size_t instances);
    // Binds the vertex array (for a renderer that draws by itself).
    void Bind() const;
    // Draws `indexCount` indices from `firstIndex` as triangles, `instances` times.
    void Draw(size_t firstIndex, size_t indexCount, int instances = 1) const;
    size_t IndexCount() const { return _indexCount; }
    size_t VertexCount() const { return _vertexCount; }
    bool HasColors() const { return _hasColors; }

private:
    GpuMesh() = default;
    uint32_t NewBuffer();
    uint32_t _vao = 0;
    std::vector<uint32_t> _buffers;
    uint32_t _instanceBuffer = 0;
    size_t _instanceBytes = 0;
    uint64_t _generation = 0;
    size_t _indexCount = 0;
    size_t _vertexCount = 0;
    size_t _indexBytes = sizeof(uint32_t);
    bool _hasColors = false;
};

}  // namespace Engine
