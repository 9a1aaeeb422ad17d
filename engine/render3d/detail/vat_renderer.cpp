// The playback program: positions and normals fetched by vertex and frame from the baked clip.
#include "engine/render3d/vat_renderer.h"

#include <algorithm>
#include <bit>

#include <glm/geometric.hpp>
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
constexpr int kInstanceLocation = GpuMesh::kFirstFree;
constexpr int kInstanceVec4s = 8;  // the model matrix, the normal matrix's columns, the clock

// The baked textures' layout: texel of (frame j, vertex v) at linear index
// j x NextPow2(V) + v, row-major: x = index mod width, y = index div width. RGBA16F, (x, y, z, 1).
// Every copy of a group comes in one instanced draw, with its matrices and clock per instance.
constexpr const char* kPlaybackVertex = R"(
layout(location = 5) in vec4 i_Model0;
layout(location = 6) in vec4 i_Model1;
layout(location = 7) in vec4 i_Model2;
layout(location = 8) in vec4 i_Model3;
layout(location = 9) in vec3 i_Normal0;
layout(location = 10) in vec3 i_Normal1;
layout(location = 11) in vec3 i_Normal2;
layout(location = 12) in vec2 i_Clock;  // offset, time scale
uniform mat4 u_ViewProj;
uniform float u_Time;
uniform highp sampler2D _PosTex;
uniform highp sampler2D _NormTex;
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
    float f = (u_Time * i_Clock.y + i_Clock.x) / _VatDt;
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
    PassSurface(mat3(i_Normal0, i_Normal1, i_Normal2) * n);
    gl_Position = u_ViewProj * (mat4(i_Model0, i_Model1, i_Model2, i_Model3) * vec4(p, 1.0));
}
)";

detail::LitPrograms& PlaybackPrograms() {
    static detail::LitPrograms programs(kPlaybackVertex, "VatRenderer");
    return programs;
}

int OffsetId() {
    static const int id = Material::PropertyToID("_Offset");
    return id;
}
int TimeScaleId() {
    static const int id = Material::PropertyToID("_TimeScale");
    return id;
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

bool VatRenderer::Groups() const {
    // Only the clock differs between copies of one draw; other properties need a draw apiece.
    const size_t clock = (_block.FindFloat(OffsetId()) != nullptr ? 1 : 0) +
                         (_block.FindFloat(TimeScaleId()) != nullptr ? 1 : 0);
    return _block.Count() == clock;
}

bool VatRenderer::DrawsWith(const Renderer3D& other) const {
    const auto* vat = dynamic_cast<const VatRenderer*>(&other);
    return vat != nullptr && vat->_mesh == _mesh && vat->_clip == _clip &&
           vat->_material == _material;
}

void VatRenderer::Draw(Pass3D& pass) const {
    const Renderer3D* self = this;
    DrawGroup(pass, {&self, 1});
}

void VatRenderer::DrawGroup(Pass3D& pass, std::span<const Renderer3D* const> group) const {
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
    // A clip moves its vertices off the bind pose: the bounds are taken half as large again.
    const Bounds bounds = _mesh->GetBounds();
    const float reach = glm::length(bounds.Size()) * 0.75f;
    thread_local std::vector<float> instances;
    instances.clear();
    size_t drawn = 0;
    for (const Renderer3D* member : group) {
        const auto& copy = static_cast<const VatRenderer&>(*member);
        const glm::mat4 model = copy.GetTransform().LocalToWorldMatrix();
        const float size =
            std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                      glm::length(glm::vec3(model[2]))});
        if (!pass.InView(glm::vec3(model * glm::vec4(bounds.Center(), 1.0f)), reach * size)) {
            continue;  // its vertices would be shaded only to be thrown away
        }
        ++drawn;
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        const float* offset = copy._block.FindFloat(OffsetId());
        const float* scale = copy._block.FindFloat(TimeScaleId());
        const float* m = &model[0][0];
        instances.insert(instances.end(), m, m + 16);
        for (int c = 0; c < 3; ++c) {
            instances.insert(instances.end(), {normal[c].x, normal[c].y, normal[c].z, 0.0f});
        }
        instances.insert(instances.end(), {offset != nullptr ? *offset : 0.0f,
                                           scale != nullptr ? *scale : 1.0f, 0.0f, 0.0f});
    }
    const size_t triangles = _mesh->Indices.size() / 3;
    pass.CountSkipped(triangles * (group.size() - drawn));
    if (drawn == 0) {
        pass.CountDraw(triangles * group.size());
        return;
    }
    device->SetInstanceStream(kInstanceLocation, kInstanceVec4s, instances.data(), drawn);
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
    device->Draw(0, _mesh->Indices.size(), static_cast<int>(drawn));
    pass.CountDraw(triangles * group.size());
}

}  // namespace Engine
