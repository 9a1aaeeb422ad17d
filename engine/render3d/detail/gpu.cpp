// GPU resources on GL ES 3: programs, textures and meshes.
#include "engine/render3d/gpu.h"

#include <GLES3/gl31.h>
#include <SDL.h>

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render3d/detail/gl_state.h"
#include "engine/render3d/mesh.h"

namespace Engine {
namespace detail {
// One shared record of the GL context, built on the first call and handed out by mutable
// reference. The Gpu queries and the liveness test in the destructors read this same object, so a
// change to it is seen by all of them at once.
GlState& Gl() {
    static GlState state;
    return state;
}
// GL names mean something only in the context that made them. Each resource keeps the generation
// it was created under, and a mismatch here tells its destructor that the names belong to a
// context that is gone, where deleting them could hit unrelated objects of the current one.
bool GlAlive(uint64_t generation) {
    return Gl().Context != nullptr && Gl().Generation == generation;
}
// Overwrites the start of the buffer bound to target, so the caller must bind the right buffer
// first and pass the capacity that belongs to it. Storage is reallocated only when the data no
// longer fits, and then at least doubles: with a capacity of 100, 150 bytes give 200, while 500
// bytes give 500. The buffer name stays the same, so attribute pointers set up on it remain valid.
void RefillStreamBuffer(unsigned target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace detail

namespace Gpu {
bool Available() {
    return detail::Gl().Context != nullptr;
}
// Returns false without calling SDL when there is no context. SDL reports success as 0, hence the
// comparison.
bool MakeCurrent() {
    const detail::GlState& gl = detail::Gl();
    return gl.Context != nullptr && SDL_GL_MakeCurrent(gl.Window, gl.Context) == 0;
}
const std::string& RendererName() {
    return detail::Gl().RendererName;
}
bool ComputeSupported() {
    return detail::Gl().Compute;
}
uint64_t ContextGeneration() {
    return detail::Gl().Generation;
}
}  // namespace Gpu

namespace {
// Returns a shader the caller must delete or pass on to Link, or 0 after a failed compile, in
// which case the shader is already deleted. The error text is written only on failure and only
// when error is not null.
GLuint CompileStage(GLenum stage, std::string_view source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // The length is passed explicitly because a string_view need not end in a NUL.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // At least one byte is allocated, so a driver that reports no log still leaves a valid
        // empty string.
        std::string log(static_cast<size_t>(std::max(size, 1)), '\0');
        glGetShaderInfoLog(shader, size, nullptr, log.data());
        if (error != nullptr) {
            // Going through c_str() below stops the text at the first NUL, which keeps the log's
            // terminator out of the message.
            const char* kind = stage == GL_VERTEX_SHADER     ? "vertex"
                               : stage == GL_FRAGMENT_SHADER ? "fragment"
                                                             : "compute";
            *error = std::string(kind) + " shader: " + log.c_str();
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Links stages that are already attached. On failure the program is left for the caller to delete.
bool LinkProgram(GLuint program, std::string* error) {
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    GLint size = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
    std::string log(static_cast<size_t>(std::max(size, 1)), '\0');
    glGetProgramInfoLog(program, size, nullptr, log.data());
    if (error != nullptr) {
        *error = std::string("link: ") + log.c_str();
    }
    return false;
}

// Booleans share the Int kind because GL lets glUniform1i set them. Types without a case of their
// own, such as other samplers or integer vectors, come out as Other.
ShaderProgram::UniformKind KindOf(GLenum type) {
    switch (type) {
        case GL_FLOAT:
            return ShaderProgram::UniformKind::Float;
        case GL_FLOAT_VEC2:
            return ShaderProgram::UniformKind::Vec2;
        case GL_FLOAT_VEC3:
            return ShaderProgram::UniformKind::Vec3;
        case GL_FLOAT_VEC4:
            return ShaderProgram::UniformKind::Vec4;
        case GL_FLOAT_MAT3:
            return ShaderProgram::UniformKind::Mat3;
        case GL_FLOAT_MAT4:
            return ShaderProgram::UniformKind::Mat4;
        case GL_INT:
        case GL_BOOL:
            return ShaderProgram::UniformKind::Int;
        case GL_SAMPLER_2D:
            return ShaderProgram::UniformKind::Sampler2D;
        default:
            return ShaderProgram::UniformKind::Other;
    }
}
}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Compile(std::string_view vertexSource,
                                                      std::string_view fragmentSource,
                                                      std::string* error) {
    if (!Gpu::Available()) {
        if (error != nullptr) {
            *error = "no 3-D context";
        }
        return nullptr;
    }
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        return nullptr;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        // The vertex stage has compiled by now, and Link, which would have deleted it, is not
        // reached on this path.
        glDeleteShader(vs);
        return nullptr;
    }
    const GLuint stages[] = {vs, fs};
    return Link(stages, 2, error);
}

std::unique_ptr<ShaderProgram> ShaderProgram::CompileCompute(std::string_view source,
                                                             std::string* error) {
    // Compute support is tested first, and the message then tells a context without compute from
    // no context at all.
    if (!Gpu::ComputeSupported()) {
        if (error != nullptr) {
            *error = Gpu::Available() ? "compute programs need GL ES 3.1" : "no 3-D context";
        }
        return nullptr;
    }
    const GLuint cs = CompileStage(GL_COMPUTE_SHADER, source, error);
    if (cs == 0) {
        return nullptr;
    }
    return Link(&cs, 1, error);
}

// Takes ownership of the stages and deletes them whether or not linking succeeds, so callers must
// not use them afterwards. The object is built only after a successful link, so a ShaderProgram
// returned from here has a usable program, its generation and its uniform list.
std::unique_ptr<ShaderProgram> ShaderProgram::Link(const uint32_t* stages, size_t count,
                                                   std::string* error) {
    const GLuint program = glCreateProgram();
    for (size_t i = 0; i < count; ++i) {
        glAttachShader(program, stages[i]);
    }
    const bool linked = LinkProgram(program, error);
    for (size_t i = 0; i < count; ++i) {
        // A shader that is still attached is only marked for deletion; GL frees it together with
        // the program.
        glDeleteShader(stages[i]);
    }
    if (!linked) {
        glDeleteProgram(program);
        return nullptr;
    }
    std::unique_ptr<ShaderProgram> result(new ShaderProgram());
    result->_program = program;
    result->_generation = Gpu::ContextGeneration();
    result->ReadUniforms();
    return result;
}

// Lists the active uniforms once after linking. _active and _propertyIds grow in step, so one
// index addresses the same uniform in both; any new skip must come before both pushes.
void ShaderProgram::ReadUniforms() {
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string name(static_cast<size_t>(std::max(longest, 1)), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), longest, &length, &size, &type,
                           name.data());
        // The name buffer is reused on each pass, so only the reported length, which leaves out
        // the NUL, is copied.
        std::string n(name.data(), static_cast<size_t>(length));
        // GL reports an array by its first element. "_Weights[0]" is stored as "_Weights", a name
        // that glGetUniformLocation also accepts for the start of the array.
        if (n.size() > 3 && n.ends_with("[0]")) {
            n.resize(n.size() - 3);
        }
        const GLint location = glGetUniformLocation(_program, n.c_str());
        if (location < 0) {
            continue;  // a member of a uniform block
        }
        // Only names with a leading underscore get a material property id; the rest hold -1 to
        // keep the two lists aligned. This push has to come first, because the next line moves n
        // away.
        _propertyIds.push_back(n.starts_with('_') ? Material::PropertyToID(n) : -1);
        _active.push_back({std::move(n), location, KindOf(type)});
    }
}

ShaderProgram::~ShaderProgram() {
    // The generation is checked before the context is made current, and the delete is skipped if
    // either step fails.
    if (detail::GlAlive(_generation) && Gpu::MakeCurrent()) {
        glDeleteProgram(_program);
    }
}

void ShaderProgram::Use() const {
    glUseProgram(_program);
}

// Searches the names already asked for and queries GL only for a new one. A missing uniform's -1
// is remembered too, so repeated requests for it stay cheap.
int ShaderProgram::Uniform(std::string_view name) const {
    for (const auto& [n, location] : _lookups) {
        if (n == name) {
            return location;
        }
    }
    // GL needs a NUL-terminated name, which a string_view does not promise. The same copy serves
    // as the cache key.
    const std::string key(name);
    const int location = glGetUniformLocation(_program, key.c_str());
    _lookups.emplace_back(key, location);
    return location;
}

// This and the setters below write to whichever program is in use, not to _program, so Use() must
// come first. GL silently ignores location -1, so a result of Uniform() can be passed without a
// test.
void ShaderProgram::SetInt(int location, int value) const {
    glUniform1i(location, value);
}
void ShaderProgram::SetFloat(int location, float value) const {
    glUniform1f(location, value);
}
void ShaderProgram::SetVec2(int location, const glm::vec2& v) const {
    glUniform2f(location, v.x, v.y);
}
void ShaderProgram::SetVec3(int location, const glm::vec3& v) const {
    glUniform3f(location, v.x, v.y, v.z);
}
void ShaderProgram::SetVec4(int location, const glm::vec4& v) const {
    glUniform4f(location, v.x, v.y, v.z, v.w);
}
// GLM stores matrices by column, as GL expects, so no transpose is asked for and the address of
// the first element is enough.
void ShaderProgram::SetMat3(int location, const glm::mat3& m) const {
    glUniformMatrix3fv(location, 1, GL_FALSE, &m[0][0]);
}
void ShaderProgram::SetMat4(int location, const glm::mat4& m) const {
    glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]);
}
// Reads count matrices lying back to back, 16 floats each, starting at the array's location. At
// least one must exist, since the first is dereferenced to get the address.
void ShaderProgram::SetMat4Array(int location, const glm::mat4* values, int count) const {
    glUniformMatrix4fv(location, count, GL_FALSE, &values[0][0][0]);
}

// Gives zeros where compute is not supported, so a caller that divides by the group size has to
// check first.
glm::ivec3 ShaderProgram::WorkGroupSize() const {
    GLint size[3] = {0, 0, 0};
    if (Gpu::ComputeSupported()) {
        glGetProgramiv(_program, GL_COMPUTE_WORK_GROUP_SIZE, size);
    }
    return {size[0], size[1], size[2]};
}

// WebGL 2 has no compute shaders: there ComputeSupported() is false and nothing dispatches.
void ShaderProgram::Dispatch(int groupsX, int groupsY, int groupsZ) const {
#ifdef __EMSCRIPTEN__
    (void)groupsX, (void)groupsY, (void)groupsZ;
#else
    // The program stays in use after the dispatch; later drawing has to select its own.
    glUseProgram(_program);
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY),
                      static_cast<GLuint>(groupsZ));
    // Shader writes to images and storage buffers are not ordered against later commands by
    // themselves. Covering every barrier bit lets the results be used next as textures, vertex
    // data or anything else.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
#endif
}

namespace {
// Ties the internal format on the GPU to the layout of the pixels that callers pass in; TexelBytes
// counts the latter.
struct FormatInfo {
    GLenum Internal, Format, Type;
    size_t TexelBytes;
};
FormatInfo Info(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba16F:
            // Callers supply 32-bit floats and GL converts them to half floats, so a texel takes
            // 16 bytes in client memory though the GPU format holds only 8.
            return {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16};
        case TextureFormat::Rgba32F:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16};
        case TextureFormat::Rgba8:
        default:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}
}  // namespace

std::shared_ptr<GpuTexture> GpuTexture::Create(int width, int height, TextureFormat format,
                                               const void* pixels, std::string* error) {
    return Create(width, height, format, pixels, Options{}, error);
}

std::shared_ptr<GpuTexture> GpuTexture::Create(int width, int height, TextureFormat format,
                                               const void* pixels, Options options,
                                               std::string* error) {
    if (!Gpu::Available()) {
        if (error != nullptr) {
            *error = "no 3-D context";
        }
        return nullptr;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Checked before any GL object exists, so a refused size leaves nothing to clean up. Both
    // limits are inclusive: 1 and maxSize pass.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        if (error != nullptr) {
            *error = "texture size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is outside 1.." + std::to_string(maxSize);
        }
        return nullptr;
    }
    std::shared_ptr<GpuTexture> t(new GpuTexture());
    t->_width = width;
    t->_height = height;
    t->_format = format;
    t->_generation = Gpu::ContextGeneration();
    const FormatInfo info = Info(format);
    glGenTextures(1, &t->_texture);
    glBindTexture(GL_TEXTURE_2D, t->_texture);
    // Storage is immutable with a single level, so size and format are fixed for the texture's
    // life and Upload can only replace the contents. GL ES also requires immutable storage for the
    // image binding in BindImage.
    glTexStorage2D(GL_TEXTURE_2D, 1, info.Internal, width, height);
    // Float textures of 32 bits filter only with an extension; data textures sample the nearest.
    const bool linear = options.Linear && format != TextureFormat::Rgba32F;
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = options.Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Without pixels the storage exists but its contents are undefined until something writes
    // them.
    if (pixels != nullptr) {
        t->Upload(pixels);
    }
    return t;
}

GpuTexture::~GpuTexture() {
    if (detail::GlAlive(_generation) && Gpu::MakeCurrent()) {
        glDeleteTextures(1, &_texture);
    }
}

// Replaces the whole image, so pixels must hold width x height texels in the layout given by
// Info(). The texture stays bound to the active unit.
void GpuTexture::Upload(const void* pixels) {
    const FormatInfo info = Info(_format);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Texels are 4 or 16 bytes, so rows always end on a 4-byte boundary and tightly packed data
    // fits: 3 Rgba8 texels make a row of 12 bytes with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, info.Format, info.Type, pixels);
}

// The sampler uniform must hold the same unit number. The unit also stays active, so later texture
// binds land on it.
void GpuTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, _texture);
}

void GpuTexture::BindImage(int unit, bool readable) const {
#ifdef __EMSCRIPTEN__
    (void)unit, (void)readable;
#else
    glBindImageTexture(static_cast<GLuint>(unit), _texture, 0, GL_FALSE, 0,
                       readable ? GL_READ_WRITE : GL_WRITE_ONLY, Info(_format).Internal);
#endif
}

// Reads the texture through a temporary framebuffer, since GL ES has no direct texture read. The
// result has four floats per texel, starting at row 0 as in Upload, so a 2 x 2 texture gives 16
// values. An empty vector means the read was not possible.
std::vector<float> GpuTexture::ReadBack() const {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    std::vector<float> out;
    // Whether a float format can be attached for reading depends on the context; if not, out stays
    // empty.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        if (_format == TextureFormat::Rgba8) {
            std::vector<uint8_t> bytes(n);
            glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            out.resize(n);
            // Maps bytes to 0..1, so 255 becomes 1.0 and 51 becomes 0.2, and callers get floats
            // for every format.
            std::transform(bytes.begin(), bytes.end(), out.begin(),
                           [](uint8_t b) { return static_cast<float>(b) / 255.0f; });
        } else {
            out.resize(n);
            glReadPixels(0, 0, _width, _height, GL_RGBA, GL_FLOAT, out.data());
            if (glGetError() != GL_NO_ERROR) {
                // Drops the zero-filled buffer so that a failed read cannot pass for a black
                // image.
                out.clear();
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    return out;
}

// Copies the mesh into GL buffers and records their layout in one vertex array, so drawing later
// needs no access to the Mesh. It expects a current context.
std::unique_ptr<GpuMesh> GpuMesh::Upload(const Mesh& mesh) {
    std::unique_ptr<GpuMesh> m(new GpuMesh());
    m->_generation = Gpu::ContextGeneration();
    m->_vertexCount = mesh.VertexCount();
    m->_indexCount = mesh.Indices.size();
    glGenVertexArrays(1, &m->_vao);
    glBindVertexArray(m->_vao);
    // A stream with no elements gets no buffer. Attribute arrays start out disabled in a new
    // vertex array, so the shader then reads a constant value for that location.
    const auto stream = [&m](int location, int components, const float* data, size_t count) {
        if (count == 0) {
            glDisableVertexAttribArray(static_cast<GLuint>(location));
            return;
        }
        m->SetFloatAttribute(location, components, data, count);
    };
    stream(kPosition, 3, &mesh.Positions.data()->x, mesh.Positions.size());
    stream(kNormal, 3, mesh.Normals.empty() ? nullptr : &mesh.Normals.data()->x,
           mesh.Normals.size());
    stream(kTangent, 4, mesh.Tangents.empty() ? nullptr : &mesh.Tangents.data()->x,
           mesh.Tangents.size());
    stream(kUv, 2, mesh.Uvs.empty() ? nullptr : &mesh.Uvs.data()->x, mesh.Uvs.size());
    stream(kColor, 4, mesh.Colors.empty() ? nullptr : &mesh.Colors.data()->r, mesh.Colors.size());
    // Remembered so that Bind() can supply white in place of the missing colour stream.
    m->_hasColors = !mesh.Colors.empty();
    const GLuint ibo = m->NewBuffer();
    // SetFloatAttribute ends by unbinding the vertex array. The index buffer binding is part of
    // the vertex array's state, so without this rebind it would not be recorded in _vao and Draw()
    // would find no indices.
    glBindVertexArray(m->_vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // Half the index bytes to fetch where every vertex has a 16-bit number.
    if (mesh.VertexCount() <= 65536) {
        const std::vector<uint16_t> shorts(mesh.Indices.begin(), mesh.Indices.end());
        // Draw() derives both the index type and the byte offset from this size, so it must match
        // the data uploaded below.
        m->_indexBytes = sizeof(uint16_t);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shorts.size() * sizeof(uint16_t)), shorts.data(),
                     GL_STATIC_DRAW);
    } else {
        m->_indexBytes = sizeof(uint32_t);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(uint32_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
    }
    // Unbinding keeps later index buffer binds elsewhere from changing this mesh.
    glBindVertexArray(0);
    return m;
}

GpuMesh::~GpuMesh() {
    if (detail::GlAlive(_generation) && Gpu::MakeCurrent()) {
        glDeleteBuffers(static_cast<GLsizei>(_buffers.size()), _buffers.data());
        glDeleteVertexArrays(1, &_vao);
    }
}

// Buffers are made here so that _buffers owns them and the destructor can delete them in one call.
uint32_t GpuMesh::NewBuffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    _buffers.push_back(buffer);
    return buffer;
}

// Each call creates a buffer that the mesh holds until it is destroyed, which suits data set once;
// SetInstanceStream reuses its buffer for data that changes. With divisor 0 the attribute advances
// per vertex, with 1 per instance, and vertexCount then counts instances. Four elements of 3
// components upload 48 bytes.
void GpuMesh::SetFloatAttribute(int location, int components, const float* data, size_t vertexCount,
                                int divisor) {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, NewBuffer());
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(vertexCount * static_cast<size_t>(components) * sizeof(float)),
        data, GL_STATIC_DRAW);
    const auto l = static_cast<GLuint>(location);
    glEnableVertexAttribArray(l);
    // The pointer call captures the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind
    // above must come first. Stride 0 means tightly packed.
    glVertexAttribPointer(l, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(l, static_cast<GLuint>(divisor));
    glBindVertexArray(0);
}

void GpuMesh::SetIntAttribute(int location, int components, const int32_t* data, size_t vertexCount,
                              int divisor) {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, NewBuffer());
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(vertexCount * static_cast<size_t>(components) * sizeof(int32_t)),
        data, GL_STATIC_DRAW);
    const auto l = static_cast<GLuint>(location);
    glEnableVertexAttribArray(l);
    glVertexAttribIPointer(l, components, GL_INT, 0, nullptr);
    glVertexAttribDivisor(l, static_cast<GLuint>(divisor));
    glBindVertexArray(0);
}

// Refills per-instance data, vec4s vectors for each instance, in one interleaved buffer.
// Attributes are laid out only on the first call, so later calls must keep the same firstLocation
// and vec4s; only the data and the instance count may change.
void GpuMesh::SetInstanceStream(int firstLocation, int vec4s, const float* data, size_t instances) {
    glBindVertexArray(_vao);
    const size_t bytes = instances * static_cast<size_t>(vec4s) * 4 * sizeof(float);
    if (_instanceBuffer == 0) {
        _instanceBuffer = NewBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // With vec4s of 4, such as one matrix per instance, the stride is 64 bytes and the column
        // at k = 2 starts at byte 32. Ten instances then take 640 bytes.
        const auto stride = static_cast<GLsizei>(vec4s * 4 * sizeof(float));
        for (int k = 0; k < vec4s; ++k) {
            const auto l = static_cast<GLuint>(firstLocation + k);
            glEnableVertexAttribArray(l);
            glVertexAttribPointer(
                l, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(static_cast<size_t>(k) * 4 * sizeof(float)));
            // Advances once per instance, so all vertices of one instance see the same vectors.
            glVertexAttribDivisor(l, 1);
        }
    }
    // The GL_ARRAY_BUFFER binding is not part of the vertex array, so it has to be set on later
    // calls too before the refill.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    detail::RefillStreamBuffer(GL_ARRAY_BUFFER, _instanceBytes, data, bytes);
}

void GpuMesh::Bind() const {
    glBindVertexArray(_vao);
    if (!_hasColors) {
        // The constant value of an attribute belongs to the context, not the vertex array, so
        // another mesh's draw may have changed it and it is set again on each bind.
        glVertexAttrib4f(kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Draws with whichever program is in use and leaves the vertex array bound. firstIndex counts
// indices, while GL wants bytes: index 300 becomes offset 600 with 16-bit indices and 1200 with
// 32-bit ones.
void GpuMesh::Draw(size_t firstIndex, size_t indexCount, int instances) const {
    Bind();
    const auto* offset = reinterpret_cast<const void*>(firstIndex * _indexBytes);
    const GLenum type = _indexBytes == sizeof(uint16_t) ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // Zero instances take the instanced branch, where GL draws nothing.
    if (instances == 1) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), type, offset);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), type, offset,
                                instances);
    }
}

}  // namespace Engine
