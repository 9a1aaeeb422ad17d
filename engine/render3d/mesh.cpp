// Mesh data, its checks and the primitives.
#include "engine/render3d/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/render3d/gpu.h"

namespace Engine {

// Holds triangle data in memory and derives bounds, normals, tangents and a device copy from it. A
// version counter ties these together: the bounds and the device copy remember the version they
// were made from and are rebuilt on the next request after MarkChanged has raised it. The
// primitives fill positions, normals, uvs and indices first and finish with RecalculateTangents,
// which reads all four.
Mesh::Mesh(std::string name) : _name(std::move(name)) {}

// Defined here because the header only forward-declares GpuMesh, and the unique_ptr member needs
// the complete type to delete it.
Mesh::~Mesh() = default;

// Without sub-meshes, any index yields the whole index range. Otherwise an index out of range is
// clamped: with 3 sub-meshes, 5 gives the last and -1 the first.
Mesh::SubMesh Mesh::GetSubMesh(int index) const {
    if (SubMeshes.empty()) {
        return {0, static_cast<uint32_t>(Indices.size())};
    }
    return SubMeshes[static_cast<size_t>(std::clamp(index, 0, SubMeshCount() - 1))];
}

std::string Mesh::Validate() const {
    const size_t n = Positions.size();
    // An empty channel passes, since every channel but positions is optional; a filled one must
    // match the position count exactly.
    const auto channel = [n](size_t size, const char* name) -> std::string {
        if (size != 0 && size != n) {
            return std::string(name) + " has " + std::to_string(size) + " entries for " +
                   std::to_string(n) + " positions";
        }
        return {};
    };
    for (std::string e : {channel(Normals.size(), "normals"), channel(Tangents.size(), "tangents"),
                          channel(Uvs.size(), "uvs"), channel(Colors.size(), "colours")}) {
        if (!e.empty()) {
            return e;
        }
    }
    if (Indices.size() % 3 != 0) {
        return "index count " + std::to_string(Indices.size()) + " is not a multiple of 3";
    }
    for (size_t i = 0; i < Indices.size(); ++i) {
        if (Indices[i] >= n) {
            return "index " + std::to_string(i) + " is " + std::to_string(Indices[i]) +
                   ", past the last vertex " + std::to_string(n == 0 ? 0 : n - 1);
        }
    }
    for (size_t i = 0; i < SubMeshes.size(); ++i) {
        const SubMesh& s = SubMeshes[i];
        // The sum is widened to 64 bits so that a large FirstIndex plus IndexCount cannot wrap
        // round and pass the test.
        if (s.IndexCount % 3 != 0 ||
            static_cast<uint64_t>(s.FirstIndex) + s.IndexCount > Indices.size()) {
            return "sub-mesh " + std::to_string(i) + " runs past the indices";
        }
    }
    return {};
}

Bounds Mesh::GetBounds() const {
    // The mesh starts at version 1 and the cached bounds at 0, so the first call computes them.
    // Positions edited without MarkChanged still give the old box.
    if (_boundsVersion == _version) {
        return _bounds;
    }
    // A mesh without positions keeps this default, a box of zero size at the origin.
    Bounds b;
    if (!Positions.empty()) {
        b = {Positions.front(), Positions.front()};
        for (const glm::vec3& p : Positions) {
            b.Min = glm::min(b.Min, p);
            b.Max = glm::max(b.Max, p);
        }
    }
    _bounds = b;
    _boundsVersion = _version;
    return b;
}

void Mesh::RecalculateNormals() {
    Normals.assign(Positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
        const uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
        // Counter-clockwise seen from the front, in a y-up, z-forward world.
        const glm::vec3 n = glm::cross(Positions[c] - Positions[a], Positions[b] - Positions[a]);
        Normals[a] += n;
        Normals[b] += n;
        Normals[c] += n;
    }
    for (glm::vec3& n : Normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose sum cancels out, gets straight up instead of a
        // division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    const size_t n = Positions.size();
    // Returns with the old tangents and version untouched when normals or uvs are missing or do
    // not match the positions.
    if (Normals.size() != n || Uvs.size() != n) {
        return;
    }
    std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
        const uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
        const glm::vec3 e1 = Positions[b] - Positions[a], e2 = Positions[c] - Positions[a];
        const glm::vec2 d1 = Uvs[b] - Uvs[a], d2 = Uvs[c] - Uvs[a];
        // Twice the triangle's signed area in uv space. Near zero the uvs span no area and the
        // gradients cannot be solved, so the triangle is skipped. For Quad's first triangle d1 is
        // (1,0) and d2 is (1,1), so det is 1, t is (1,0,0) and bt is (0,1,0).
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-12f) {
            continue;
        }
        const float r = 1.0f / det;
        const glm::vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const glm::vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t v : {a, b, c}) {
            tan[v] += t;
            bit[v] += bt;
        }
    }
    Tangents.resize(n);
    for (size_t v = 0; v < n; ++v) {
        const glm::vec3& nv = Normals[v];
        // Takes out the part along the normal, so that the tangent lies across it.
        glm::vec3 t = tan[v] - nv * glm::dot(nv, tan[v]);
        // The helper axis changes from y to x when the normal is nearly vertical, because a cross
        // product of near-parallel vectors would be too short to normalise.
        if (glm::length(t) < 1e-8f) {
            // No uv gradient: any direction across the normal.
            t = glm::cross(nv, std::abs(nv.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        }
        t = glm::normalize(t);
        // The sign that rebuilds the bitangent as cross(normal, tangent) * w.
        const float w = glm::dot(glm::cross(nv, t), bit[v]) < 0.0f ? -1.0f : 1.0f;
        Tangents[v] = glm::vec4(t, w);
    }
    MarkChanged();
}

// The mesh owns the result, and a rebuild destroys the previous copy, so ask again for each use
// rather than keep the pointer.
GpuMesh* Mesh::DeviceMesh() const {
    if (!Gpu::Available()) {
        return nullptr;
    }
    // A new context makes the old copy useless even if the data is unchanged, hence the generation
    // test. A null copy is tried again on the next call.
    if (_device == nullptr || _deviceVersion != _version ||
        _deviceGeneration != Gpu::ContextGeneration()) {
        _device = GpuMesh::Upload(*this);
        _deviceVersion = _version;
        _deviceGeneration = Gpu::ContextGeneration();
    }
    return _device.get();
}

namespace {
// Adds a quad a-b-c-d (counter-clockwise seen from its front) with its own normal and uvs.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Read before the vertices are added, so the indices point at this quad's own four: a second
    // quad has base 4 and indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(m.Positions.size());
    for (const glm::vec3& p : {a, b, c, d}) {
        m.Positions.push_back(p);
        m.Normals.push_back(normal);
    }
    m.Uvs.insert(m.Uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>("Box");
    const glm::vec3 h = size * 0.5f;
    // Each face seen from outside: a lower left, b lower right, c upper right, d upper left.
    AddQuad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
            {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z},
            {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z},
            {0, -1, 0});
    m->RecalculateTangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int cells) {
    auto m = std::make_shared<Mesh>("Plane");
    // At least one cell, or the divisions below would be by zero.
    cells = std::max(cells, 1);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(cells);
            const float v = static_cast<float>(z) / static_cast<float>(cells);
            m->Positions.push_back({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y});
            m->Normals.push_back({0, 1, 0});
            m->Uvs.push_back({u, v});
        }
    }
    const auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            // With 2 cells a row has 3 vertices, so the cell at x = 1, z = 1 has a = 4, b = 5, c =
            // 8, d = 7.
            const uint32_t a = z * row + x, b = a + 1, d = a + row, c = d + 1;
            // Seen from above with +z up the screen: a b c d run counter-clockwise.
            m->Indices.insert(m->Indices.end(), {a, b, c, a, c, d});
        }
    }
    m->RecalculateTangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    constexpr float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * pi;
        // The last column repeats the first one's place with u = 1 instead of 0; sharing vertices
        // there would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * 2.0f * pi;
            // phi runs from 0 at the bottom pole to pi at the top, so v grows upwards.
            const glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            m->Positions.push_back(n * radius);
            m->Normals.push_back(n);
            m->Uvs.push_back({u, v});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + 1, d = a + row, c = d + 1;
            m->Indices.insert(m->Indices.end(), {a, b, c, a, c, d});
        }
    }
    m->RecalculateTangents();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>("Quad");
    AddQuad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    m->RecalculateTangents();
    return m;
}

}  // namespace Engine
