// Mesh: triangles of a 3-D model in memory (positions, normals, tangents, uvs, colours, indices
// in sub-meshes), with its bounds, computed normals and tangents, and a few primitives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/color.h"

namespace Engine {

class GpuMesh;

struct Bounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
};

// Triangles wind counter-clockwise seen from their front. Every channel but positions may be
// empty; a filled one has one entry per position. Change the data, then call MarkChanged() so
// the device copy is made again.
class Mesh {
public:
    struct SubMesh {
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
    };

    explicit Mesh(std::string name = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    const std::string& Name() const { return _name; }

    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec4> Tangents;  // w is the bitangent's sign
    std::vector<glm::vec2> Uvs;
    std::vector<Color> Colors;
    std::vector<uint32_t> Indices;
    // Index ranges drawn with a material each; none means one over all indices.
    std::vector<SubMesh> SubMeshes;

    size_t VertexCount() const { return Positions.size(); }
    size_t TriangleCount() const { return Indices.size() / 3; }
    int SubMeshCount() const { return SubMeshes.empty() ? 1 : static_cast<int>(SubMeshes.size()); }
    SubMesh GetSubMesh(int index) const;

    // An empty string when the channels, indices and sub-meshes agree; otherwise what is wrong.
    std::string Validate() const;
    // Kept until the next MarkChanged().
    Bounds GetBounds() const;
    // Smooth normals, area-weighted per vertex.
    void RecalculateNormals();
    // Tangents from positions, normals and uvs (needs all three).
    void RecalculateTangents();

    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }

    // A box of `size` centred on the origin, each face its own four vertices and uvs.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // A plane in x-z facing +y, centred on the origin.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.0f), int cells = 1);
    // A uv sphere of `radius`.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A square of side 1 in x-y facing -z (towards a camera with no rotation), for sprites.
    static std::shared_ptr<Mesh> Quad();

    // The device copy, kept by the 3-D view; made again when the version or context changes.
    GpuMesh* DeviceMesh() const;

private:
    std::string _name;
    uint64_t _version = 1;
    mutable Bounds _bounds;
    mutable uint64_t _boundsVersion = 0;
    mutable std::unique_ptr<GpuMesh> _device;
    mutable uint64_t _deviceVersion = 0;
    mutable uint64_t _deviceGeneration = 0;
};

}  // namespace Engine
