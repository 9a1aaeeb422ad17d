// The baking compute program and its dispatch; uploads of baked texels.
#include "engine/render3d/vat_gpu.h"

#include <GLES3/gl31.h>

#include "engine/animation/half_float.h"
#include "engine/render3d/gpu.h"

namespace Engine {
namespace {

// Puts baked positions, normals and tangents, one texel for each vertex of each frame, into three
// half-float textures. WriteVatTexturesOnGpu fills them by running the compute program from
// CompileVatCompute over vertex records, and can read the texels back as halves. UploadVatTextures
// makes the same textures from halves held in memory, and EnsureOnDevice relies on it to restore a
// clip after the context generation changes. When either of the two fails, it returns the layout
// with all three textures null.
constexpr const char* kCompute = R"(#version 310 es
// Texel layout: linear index = frame x NextPow2(VertCount) + vertex, row-major
// (x = index mod width, y = index div width); each written texel is (x, y, z, 1).
layout(local_size_x = 8, local_size_y = 8) in;
layout(std430, binding = 0) readonly buffer Info {
    float Records[];  // 9 floats (36 bytes) a vertex: position, normal, tangent
};
layout(rgba16f, binding = 0) writeonly uniform highp image2D OutPosition;
layout(rgba16f, binding = 1) writeonly uniform highp image2D OutNormal;
layout(rgba16f, binding = 2) writeonly uniform highp image2D OutTangent;
uniform int VertCount;
uniform int TotalFrames;
uniform int Looping;

void CSMain(uvec3 id) {
    ivec2 size = imageSize(OutPosition);
    ivec2 p = ivec2(id.xy);
    if (p.x >= size.x || p.y >= size.y) {
        return;
    }
    int stride = 1;
    while (stride < VertCount) {
        stride *= 2;
    }
    int index = p.y * size.x + p.x;
    int frame = index / stride;
    int vertex = index - frame * stride;
    if (vertex >= VertCount || frame >= TotalFrames) {
        return;
    }
    int r = (frame * VertCount + vertex) * 9;
    imageStore(OutPosition, p, vec4(Records[r], Records[r + 1], Records[r + 2], 1.0));
    imageStore(OutNormal, p, vec4(Records[r + 3], Records[r + 4], Records[r + 5], 1.0));
    imageStore(OutTangent, p, vec4(Records[r + 6], Records[r + 7], Records[r + 8], 1.0));
}

void main() {
    CSMain(gl_GlobalInvocationID);
}
)";

// Neighbouring texels belong to different vertices or frames, so filtering between them would mix
// unrelated data.
GpuTexture::Options DataTexture() {
    GpuTexture::Options options;
    options.Linear = false;
    options.Repeat = false;
    return options;
}

// Clears through a temporary framebuffer and then binds the earlier one again, so the caller's
// render target survives.
void Clear(const GpuTexture& texture) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Handle(),
                           0);
    const GLfloat zero[4] = {0, 0, 0, 0};
    // Takes the value as an argument, which leaves the context's own clear colour as it was.
    glClearBufferfv(GL_COLOR, 0, zero);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
}

void ToHalves(const std::vector<float>& floats, std::vector<uint16_t>& halves) {
    // The output has one half for each float, so an empty read-back gives an empty vector, which
    // the size check in WriteVatTexturesOnGpu catches.
    halves.resize(floats.size());
    for (size_t i = 0; i < floats.size(); ++i) {
        halves[i] = FloatToHalfTowardZero(floats[i]);  // exact: each is a half already
    }
}

}  // namespace

const char* VatComputeSource() {
    return kCompute;
}

bool VatClipTextures::EnsureOnDevice() const {
    // Position stands for all three textures, since they are set together or not at all.
    if (Position != nullptr && Generation == Gpu::ContextGeneration()) {
        return true;
    }
    if (Texels == nullptr || !Gpu::Available()) {
        return false;
    }
    std::string error;
    const VatClipTextures uploaded = UploadVatTextures(Layout, *Texels, &error);
    Position = uploaded.Position;
    Normal = uploaded.Normal;
    Tangent = uploaded.Tangent;
    // A failed upload leaves Position null, so the next call tries again even though the
    // generation now matches.
    Generation = Gpu::ContextGeneration();
    return Position != nullptr;
}

std::unique_ptr<ShaderProgram> CompileVatCompute(std::string* error) {
    // Asked first, so that the caller gets a plain reason instead of a compiler error.
    if (!Gpu::ComputeSupported()) {
        if (error != nullptr) {
            *error = "the device has no compute programs (GL ES 3.1)";
        }
        return nullptr;
    }
    return ShaderProgram::CompileCompute(kCompute, error);
}

VatClipTextures WriteVatTexturesOnGpu(const ShaderProgram& program, const VatLayout& layout,
                                      std::span<const VertInfo> records, VatTextures* readBack,
                                      std::string* error) {
    VatClipTextures out;
    out.Layout = layout;
    // Widened before multiplying, so that a large bake does not overflow int.
    const size_t expected =
        static_cast<size_t>(layout.Frames) * static_cast<size_t>(layout.VertexCount);
    // Surplus records are accepted but not uploaded: the buffer below takes exactly `expected` of
    // them.
    if (records.size() < expected) {
        if (error != nullptr) {
            *error = "fewer vertex records than frames x vertices";
        }
        return out;
    }
    // Held here and handed to `out` only at the end, so an early return never gives back a partly
    // filled set.
    std::shared_ptr<GpuTexture> textures[3];
    for (auto& texture : textures) {
        texture = GpuTexture::Create(layout.Width, layout.Height, TextureFormat::Rgba16F, nullptr,
                                     DataTexture(), error);
        if (texture == nullptr) {
            return out;
        }
        // The shader skips texels past the last vertex of a frame or past the last frame; clearing
        // gives those a defined zero.
        Clear(*texture);
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    // The shader reads the buffer as a flat float array, nine to a record, so VertInfo has to stay
    // nine packed floats in the order position, normal, tangent.
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(expected * sizeof(VertInfo)),
                 records.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    program.Use();
    // Texels are padded to a power of two a frame, but records are not. With 5 vertices the stride
    // is 8, so texel 17 is frame 2, vertex 1, read from record 2 x 5 + 1 = 11, which starts at
    // float 99.
    program.SetInt(program.Uniform("VertCount"), layout.VertexCount);
    program.SetInt(program.Uniform("TotalFrames"), layout.Frames);
    program.SetInt(program.Uniform("Looping"), layout.Looping ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        // Image units 0, 1 and 2 are the shader's position, normal and tangent bindings, so the
        // order of `textures` matters.
        textures[i]->BindImage(i, false);
    }
    const glm::ivec3 group = program.WorkGroupSize();
    // The extra group covers the remainder of the division: a width of 60 with groups of 8 gives 7
    // + 1 = 8 groups, or 64 texels. Invocations beyond the image return early in the shader.
    program.Dispatch(layout.Width / group.x + 1, layout.Height / group.y + 1, 1);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glDeleteBuffers(1, &buffer);
    if (readBack != nullptr) {
        readBack->Width = layout.Width;
        readBack->Height = layout.Height;
        ToHalves(textures[0]->ReadBack(), readBack->Position);
        ToHalves(textures[1]->ReadBack(), readBack->Normal);
        ToHalves(textures[2]->ReadBack(), readBack->Tangent);
        // Four halves a texel, so 64 x 32 texels must give 8192. On a mismatch the textures are
        // dropped too, although `readBack` has already been written.
        const size_t halves =
            static_cast<size_t>(layout.Width) * static_cast<size_t>(layout.Height) * 4;
        if (readBack->Position.size() != halves) {
            if (error != nullptr) {
                *error = "the device cannot read half-float textures back";
            }
            return out;
        }
    }
    out.Position = textures[0];
    out.Normal = textures[1];
    out.Tangent = textures[2];
    out.Generation = Gpu::ContextGeneration();
    return out;
}

VatClipTextures UploadVatTextures(const VatLayout& layout, const VatTextures& texels,
                                  std::string* error) {
    VatClipTextures out;
    out.Layout = layout;
    std::vector<float> floats;
    // Slots and sources are paired by index, so both lists must keep the same order.
    std::shared_ptr<GpuTexture>* slots[] = {&out.Position, &out.Normal, &out.Tangent};
    const std::vector<uint16_t>* sources[] = {&texels.Position, &texels.Normal, &texels.Tangent};
    for (int i = 0; i < 3; ++i) {
        floats.resize(sources[i]->size());
        for (size_t k = 0; k < floats.size(); ++k) {
            // The texture is created from floats, and each half widens to a float without loss.
            floats[k] = HalfToFloat((*sources[i])[k]);
        }
        *slots[i] = GpuTexture::Create(texels.Width, texels.Height, TextureFormat::Rgba16F,
                                       floats.data(), DataTexture(), error);
        if (*slots[i] == nullptr) {
            // Lets go of the textures already made, so that callers can test Position alone.
            out.Position = out.Normal = out.Tangent = nullptr;
            return out;
        }
    }
    out.Generation = Gpu::ContextGeneration();
    return out;
}

}  // namespace Engine
