// SkinnedMeshData: the vertices of a skinned mesh as read (bind pose), each bound to up to four
// joints; CPU skinning of positions, normals and tangents into a pose.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

struct SkinnedMeshData {
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec4> Tangents;  // w is the bitangent's sign
    std::vector<glm::vec2> Uvs;
    std::vector<glm::vec4> Colors;  // linear RGBA; empty draws white
    std::vector<uint32_t> Indices;
    std::vector<glm::ivec4> Joints;  // joint indices into the skin
    std::vector<glm::vec4> Weights;  // sum 1

    size_t VertexCount() const { return Positions.size(); }
    // An empty string when every channel has one entry per vertex, the indices and joints are
    // in range and the weights are finite; otherwise what is wrong.
    std::string Validate(int jointCount) const;
};

// The posed vertices: what a skinned mesh bakes into a scratch mesh.
struct SkinnedVertices {
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec4> Tangents;
};

// Moves every vertex by its weighted joint matrices. Normals and tangents take the blended
// matrix's linear part and are normalized again. `out` keeps its storage between calls.
void SkinVertices(const SkinnedMeshData& mesh, std::span<const glm::mat4> jointMatrices,
                  SkinnedVertices& out);

}  // namespace Engine
