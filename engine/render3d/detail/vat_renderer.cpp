// The playback program: positions and normals fetched by vertex and frame from the baked clip.
#include "engine/render3d/vat_renderer.h"

#include <bit>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/detail/lit_programs.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/pass3d.h"

namespace Engine {
namespace {

// The baked textures' layout: texel of (frame j, vertex v) at linear index
// j x NextPow2(V) + v, row-major: x = index mod width, y = index div width. RGBA16F, (x, y, z, 1).
constexpr const char* kPlaybackVertex = R"(
uniform mat4 u_ModelViewProj;
uniform float u_Time;
uniform highp sampler2D _PosTex;
uniform highp sampler2D _NormTex;
uniform float _Offset;
uniform float _TimeScale;
uniform float _VatFrames;
uniform float _VatDt;
uniform int _VatStrideBits;  // log2 NextPow2(V)
uniform int _VatWidthBits;   // log2 of the texture's width
uniform float _VatLooping;

// Widths and strides are powers of two: shifts and masks instead of division, which costs
// a software rasteriser dearly per vertex.
ivec2 Texel(int frame, int vertex) {
    int index = (frame << _VatStrideBits) + vertex;
    return ivec2(index & ((1 << _VatWidthBits) - 1), index >> _VatWidthBits);
}

void main() {
    int frames = int(_VatFrames);
    float f = (u_Time * _TimeScale + _Offset) / _VatDt;
    int j0;
    int j1;
    float w;
    if (_VatLooping > 0.5) {
        f = mod(f, float(frames));
        j0 = int(floor(f));
        w = f - float(j0);
        j0 = min(j0, frames - 1);
        j1 = j0 + 1 == frames ? 0 : j0 + 1;
    } else {
        f = clamp(f, 0.0, float(frames - 1));
        j0 = int(floor(f));
        w = f - float(j0);
        j1 = min(j0 + 1, frames - 1);
    }
    int v = gl_VertexID;
    vec3 p = mix(texelFetch(_PosTex, Texel(j0, v), 0).xyz,
                 texelFetch(_PosTex, Texel(j1, v), 0).xyz, w);
    vec3 n = mix(texelFetch(_NormTex, Texel(j0, v), 0).xyz,
                 texelFetch(_NormTex, Texel(j1, v), 0).xyz, w);
    PassSurface(n);
    gl_Position = u_ModelViewProj * vec4(p, 1.0);
}
)";

detail::LitPrograms& PlaybackPrograms() {
    static detail::LitPrograms programs(kPlaybackVertex, "VatRenderer");
    return programs;
}

}  // namespace

VatRenderer::VatRenderer() : _material(MeshRenderer::DefaultMaterial()) {
    _block.SetFloat("_TimeScale", 1.0f);
}

void VatRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = material != nullptr ? std::move(material) : MeshRenderer::DefaultMaterial();
}

glm::vec3 VatRenderer::SortPoint() const {
    if (_mesh == nullptr) {
        return GetTransform().Position();
    }
    return GetTransform().TransformPoint(_mesh->GetBounds().Center());
}

void VatRenderer::Draw(Pass3D& pass) const {
    if (_mesh == nullptr || _clip == nullptr || _mesh->Indices.empty() ||
        !_clip->EnsureOnDevice()) {
        return;
    }
    GpuMesh* device = _mesh->DeviceMesh();
    if (device == nullptr) {
        return;
    }
    const ShaderProgram* program =
        PlaybackPrograms().Get(detail::LitVariantFor(*_material, &_block, device->HasColors()));
    if (program == nullptr) {
        return;
    }
    const VatLayout& layout = _clip->Layout;
    program->Use();
    pass.ApplyFrame(*program);
    const int unit = pass.ApplyMaterial(*program, *_material, &_block, 0);
    _clip->Position->Bind(unit);
    program->SetInt(program->Uniform("_PosTex"), unit);
    _clip->Normal->Bind(unit + 1);
    program->SetInt(program->Uniform("_NormTex"), unit + 1);
    program->SetFloat(program->Uniform("_VatFrames"), static_cast<float>(layout.Frames));
    program->SetFloat(program->Uniform("_VatDt"), layout.Dt);
    program->SetInt(program->Uniform("_VatStrideBits"),
                    std::countr_zero(static_cast<unsigned>(layout.VertexStride)));
    program->SetInt(program->Uniform("_VatWidthBits"),
                    std::countr_zero(static_cast<unsigned>(layout.Width)));
    program->SetFloat(program->Uniform("_VatLooping"), layout.Looping ? 1.0f : 0.0f);
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    program->SetMat4(program->Uniform("u_ModelViewProj"), pass.ViewProjection() * model);
    program->SetMat3(program->Uniform("u_NormalMatrix"), glm::inverseTranspose(glm::mat3(model)));
    device->Draw(0, _mesh->Indices.size());
    pass.CountDraw(_mesh->Indices.size() / 3);
}

}  // namespace Engine
