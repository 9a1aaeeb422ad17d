// GPU skinning: joint and weight streams beside the standard ones, joint matrices as uniforms.
#include "engine/render3d/skinned_mesh_renderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skinned_model.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/detail/lit_programs.h"
#include "engine/render3d/gpu.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"
#include "engine/render3d/pass3d.h"

namespace Engine {
namespace {

// Draws a skinned model by blending joint matrices in the vertex shader, or poses it on the CPU
// into an ordinary mesh. SetModel builds a bind-pose mesh that supplies the standard vertex
// streams, and Draw adds joint and weight streams to its device mesh, then sends the current pose
// as uniforms. Draw and BakeMesh both take that pose from JointsOf, so they agree on when the
// animator is used and when the bind pose is.
constexpr int kJointsLocation = GpuMesh::kFirstFree;
// The shader text below spells these two locations out as 5 and 6, so the constants and the text
// have to change together.
constexpr int kWeightsLocation = GpuMesh::kFirstFree + 1;

// Each vertex is moved by the weighted sum of four joint matrices, for example 0.75 of one and
// 0.25 of another with the other two weights at 0. The sum is not normalised, so the weights must
// add up to 1. Skinning happens in model space, before the model matrix.
constexpr const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 5) in ivec4 a_Joints;
layout(location = 6) in vec4 a_Weights;
uniform mat4 u_ModelViewProj;
uniform mat3 u_NormalMatrix;
uniform mat4 u_Joints[64];
void main() {
    mat4 skin = u_Joints[a_Joints.x] * a_Weights.x + u_Joints[a_Joints.y] * a_Weights.y +
                u_Joints[a_Joints.z] * a_Weights.z + u_Joints[a_Joints.w] * a_Weights.w;
    PassSurface(u_NormalMatrix * (mat3(skin) * a_Normal));
    gl_Position = u_ModelViewProj * (skin * vec4(a_Position, 1.0));
}
)";

// One set per context, shared by every skinned renderer.
detail::LitPrograms& SkinningPrograms() {
    static detail::LitPrograms programs(kSkinnedVertex, "SkinnedMeshRenderer");
    return programs;
}

// The pose of `model` to draw: the animator's, or the bind pose.
std::span<const glm::mat4> JointsOf(const SkinnedModel& model, const Animator* animator,
                                    std::vector<glm::mat4>& bindPose) {
    // The animator's matrices are used only when it runs on the very same skeleton object, because
    // the vertices' joint indices mean nothing on another one.
    if (animator != nullptr && animator->GetSkeleton() == model.Bones.get() &&
        !animator->JointMatrices().empty()) {
        return animator->JointMatrices();
    }
    // The result is a view into `bindPose`, or into the animator in the case above, so its owner
    // must outlive the use of the span.
    const Skeleton& bones = *model.Bones;
    std::vector<glm::mat4> global(bones.Rest.size());
    bones.ComputeGlobals(bones.Rest, global);
    bindPose.resize(bones.Joints.size());
    bones.ComputeJointMatrices(global, bindPose);
    return bindPose;
}

}  // namespace

// Copies all but the joints and weights, which a plain Mesh is not given here; Draw uploads those
// from the model itself.
std::shared_ptr<Mesh> MakeBindPoseMesh(const SkinnedModel& model) {
    auto mesh = std::make_shared<Mesh>(model.Name);
    const SkinnedMeshData& data = *model.Mesh;
    mesh->Positions = data.Positions;
    mesh->Normals = data.Normals;
    mesh->Tangents = data.Tangents;
    mesh->Uvs = data.Uvs;
    for (const glm::vec4& c : data.Colors) {
        mesh->Colors.push_back(Color(c.r, c.g, c.b, c.a));
    }
    mesh->Indices = data.Indices;
    return mesh;
}

SkinnedMeshRenderer::SkinnedMeshRenderer() : _material(MeshRenderer::DefaultMaterial()) {}
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::SetModel(std::shared_ptr<const SkinnedModel> model) {
    _model = std::move(model);
    _bindMesh = _model ? MakeBindPoseMesh(*_model) : nullptr;
    // Forces the next Draw to upload joints and weights: a new device mesh could land at the old
    // one's address, and the pointer comparison alone would then miss the change.
    _streamsOn = nullptr;
}

void SkinnedMeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = material != nullptr ? std::move(material) : MeshRenderer::DefaultMaterial();
}

int SkinnedMeshRenderer::VertexCount() const {
    return _model ? static_cast<int>(_model->Mesh->VertexCount()) : 0;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& scratch) const {
    if (!_model) {
        return;
    }
    // Uvs, colours and indices do not depend on the pose, so they are copied only when the counts
    // differ; a scratch mesh with matching counts keeps what it has, and repeated bakes replace
    // just the posed streams.
    if (scratch.VertexCount() != _model->Mesh->VertexCount() ||
        scratch.Indices.size() != _model->Mesh->Indices.size()) {
        const std::shared_ptr<Mesh> bind = MakeBindPoseMesh(*_model);
        scratch.Uvs = bind->Uvs;
        scratch.Colors = bind->Colors;
        scratch.Indices = bind->Indices;
        scratch.SubMeshes.clear();
    }
    std::vector<glm::mat4> bindPose;
    const std::span<const glm::mat4> joints = JointsOf(*_model, _animator, bindPose);
    SkinnedVertices posed;
    SkinVertices(*_model->Mesh, joints, posed);
    scratch.Positions = std::move(posed.Positions);
    scratch.Normals = std::move(posed.Normals);
    scratch.Tangents = std::move(posed.Tangents);
    scratch.MarkChanged();
}

// Uses the centre of the bind pose's bounds, so the point follows the transform but not the
// animation.
glm::vec3 SkinnedMeshRenderer::SortPoint() const {
    if (_bindMesh == nullptr) {
        return GetTransform().Position();
    }
    return GetTransform().TransformPoint(_bindMesh->GetBounds().Center());
}

void SkinnedMeshRenderer::Draw(Pass3D& pass) const {
    if (!_model || _bindMesh->Indices.empty()) {
        return;
    }
    GpuMesh* device = _bindMesh->DeviceMesh();
    if (device == nullptr) {
        return;
    }
    // An empty block is passed on as null, which the variant choice and the material step both
    // receive as no override.
    const MaterialPropertyBlock* block = _block.Empty() ? nullptr : &_block;
    const ShaderProgram* program =
        SkinningPrograms().Get(detail::LitVariantFor(*_material, block, device->HasColors()));
    if (program == nullptr) {
        return;
    }
    // The extra streams live on the device mesh, so they are sent once for each device mesh and
    // context generation rather than on each draw.
    if (_streamsOn != device || _streamsGeneration != Gpu::ContextGeneration()) {
        const SkinnedMeshData& data = *_model->Mesh;
        device->SetIntAttribute(kJointsLocation, 4, &data.Joints[0].x, data.Joints.size());
        device->SetFloatAttribute(kWeightsLocation, 4, &data.Weights[0].x, data.Weights.size());
        _streamsOn = device;
        _streamsGeneration = Gpu::ContextGeneration();
    }
    // Kept between draws so that its storage is reused; `joints` may point into it until the
    // uniforms are set.
    thread_local std::vector<glm::mat4> bindPose;
    const std::span<const glm::mat4> joints = JointsOf(*_model, _animator, bindPose);
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    program->Use();
    pass.ApplyFrame(*program);
    pass.ApplyMaterial(*program, *_material, block, 0);
    program->SetMat4(program->Uniform("u_ModelViewProj"), pass.ViewProjection() * model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
    // of (2, 1, 1) gives (0.5, 1, 1). Length does not matter, since the fragment shader
    // normalises.
    program->SetMat3(program->Uniform("u_NormalMatrix"), glm::inverseTranspose(glm::mat3(model)));
    program->SetMat4Array(program->Uniform("u_Joints"), joints.data(),
                          static_cast<int>(joints.size()));
    device->Draw(0, _bindMesh->Indices.size());
    // Three indices make a triangle, so 36 indices count as 12.
    pass.CountDraw(_bindMesh->Indices.size() / 3);
}

}  // namespace Engine
