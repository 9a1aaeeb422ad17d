// Linear blend skinning on the CPU.
#include "engine/animation/skinned_mesh_data.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace Engine {

// Checks a mesh's channels against each other, and poses the mesh by blending joint matrices per
// vertex. Validate compares lengths before it reads weights, because that loop uses the vertex
// count to index both joints and weights. SkinVertices indexes the same arrays without comparing
// their lengths, so it needs a mesh that has passed.
std::string SkinnedMeshData::Validate(int jointCount) const {
    const size_t n = Positions.size();
    if (Normals.size() != n || Joints.size() != n || Weights.size() != n) {
        return "normals, joints or weights do not have one entry per vertex";
    }
    if (!Tangents.empty() && Tangents.size() != n) {
        return "tangents do not have one entry per vertex";
    }
    if (!Uvs.empty() && Uvs.size() != n) {
        return "uvs do not have one entry per vertex";
    }
    if (!Colors.empty() && Colors.size() != n) {
        return "colours do not have one entry per vertex";
    }
    if (Indices.size() % 3 != 0) {
        return "the index count is not a multiple of three";
    }
    for (uint32_t index : Indices) {
        if (index >= n) {
            return "index " + std::to_string(index) + " past the last vertex";
        }
    }
    for (size_t v = 0; v < n; ++v) {
        for (int k = 0; k < 4; ++k) {
            if (!std::isfinite(Weights[v][k])) {
                return "vertex " + std::to_string(v) + " has a weight that is not a number";
            }
            // A slot with weight 0 is unused, so its joint index may be anything.
            if (Weights[v][k] != 0.0f && (Joints[v][k] < 0 || Joints[v][k] >= jointCount)) {
                return "vertex " + std::to_string(v) + " is bound to joint " +
                       std::to_string(Joints[v][k]) + " of " + std::to_string(jointCount);
            }
        }
    }
    return {};
}

void SkinVertices(const SkinnedMeshData& mesh, std::span<const glm::mat4> jointMatrices,
                  SkinnedVertices& out) {
    const size_t n = mesh.Positions.size();
    out.Positions.resize(n);
    out.Normals.resize(n);
    // Without source tangents the output is emptied, so none stay from an earlier mesh.
    out.Tangents.resize(mesh.Tangents.empty() ? 0 : n);
    const int joints = static_cast<int>(jointMatrices.size());
    for (size_t v = 0; v < n; ++v) {
        const glm::ivec4& index = mesh.Joints[v];
        const glm::vec4& weight = mesh.Weights[v];
        glm::mat4 m(0.0f);
        for (int k = 0; k < 4; ++k) {
            if (weight[k] != 0.0f && index[k] >= 0 && index[k] < joints) {
                // Weights 0.75 and 0.25 on joints that shift x by 0 and 4 move the vertex by 1.
                // The weights have to sum to 1: at 0.5 even identity joints would halve the
                // position.
                m += jointMatrices[static_cast<size_t>(index[k])] * weight[k];
            }
        }
        out.Positions[v] = glm::vec3(m * glm::vec4(mesh.Positions[v], 1.0f));
        const glm::mat3 linear(m);
        const glm::vec3 normal = linear * mesh.Normals[v];
        const float nl = glm::length(normal);
        // A blend can collapse a direction to zero length, for example half turns in opposite
        // senses with a zero scale; the bind-pose normal then stands in, which avoids dividing by
        // zero.
        out.Normals[v] = nl > 0.0f ? normal / nl : mesh.Normals[v];
        if (!mesh.Tangents.empty()) {
            const glm::vec3 tangent = linear * glm::vec3(mesh.Tangents[v]);
            const float tl = glm::length(tangent);
            // The bitangent's sign is carried over apart, as only x, y and z are a direction to
            // normalize.
            out.Tangents[v] = glm::vec4(tl > 0.0f ? tangent / tl : glm::vec3(mesh.Tangents[v]),
                                        mesh.Tangents[v].w);
        }
    }
}

}  // namespace Engine
