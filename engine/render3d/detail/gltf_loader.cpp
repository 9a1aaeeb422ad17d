// Model::Load on the linked glTF library: every index and byte range is checked before anything
// is kept, then the meshes are read into this world's axes.
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render3d/gltf_axes.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/model.h"

namespace Engine {
namespace {

// The first problem found, as "member: what is wrong".
class Checker {
public:
    // Loads a glTF file into a Model in two passes: Checker proves the parsed document consistent,
    // then Load converts it with readers that do no range checks of their own. The checks run in
    // dependency order, buffer views, accessors, meshes, materials, nodes, because each follows
    // indices an earlier one has verified. They share `_problem`, which keeps the first failure
    // and makes later checks give up. Load then builds images, materials, meshes and nodes in file
    // order, so the file's indices stay valid in the model, and passes positions, directions,
    // tangents, uvs and rotations through GltfAxes.
    explicit Checker(const tinygltf::Model& m) : _m(m) {}
    std::string Problem() const { return _problem; }
    bool Ok() const { return _problem.empty(); }

    // Returns false both for a bad index and when an earlier problem is already recorded. Callers
    // rely on this: a true result means `value` may be used as a subscript right away. A `count`
    // of 0 refuses every value.
    bool Index(const std::string& member, int value, size_t count, const char* what) {
        if (!Ok()) {
            return false;
        }
        // The sign is tested before the cast, since -1 as size_t would be a huge number and the
        // message would no longer describe the file's value.
        if (value < 0 || static_cast<size_t>(value) >= count) {
            _problem = member + ": " + what + " " + std::to_string(value) +
                       " is out of range (there are " + std::to_string(count) + ")";
            return false;
        }
        return true;
    }
    // Only the first failure is kept, so the message names the root problem and not something that
    // follows from it.
    void Fail(const std::string& member, const std::string& what) {
        if (Ok()) {
            _problem = member + ": " + what;
        }
    }

    void BufferViews() {
        for (size_t i = 0; i < _m.bufferViews.size() && Ok(); ++i) {
            const auto& v = _m.bufferViews[i];
            const std::string member = "bufferViews[" + std::to_string(i) + "]";
            if (!Index(member + ".buffer", v.buffer, _m.buffers.size(), "buffer")) {
                return;
            }
            const size_t size = _m.buffers[static_cast<size_t>(v.buffer)].data.size();
            // Compares against what is left after the offset, so a huge offset plus length cannot
            // wrap round and pass. With a buffer of 100 bytes, offset 90 and length 20, 20 is more
            // than the remaining 10 and the view is refused.
            if (v.byteOffset > size || v.byteLength > size - v.byteOffset) {
                Fail(member, "bytes " + std::to_string(v.byteOffset) + " to " +
                                 std::to_string(v.byteOffset + v.byteLength) +
                                 " run past the buffer's " + std::to_string(size));
            }
        }
    }

    // Needs BufferViews to have passed. Afterwards an accessor's view index is valid and its
    // elements lie inside that view, which is what lets ReadIndices, ReadFloats and ReadColors use
    // raw pointers. An accessor without a buffer view (-1) fails the index check.
    void Accessors() {
        for (size_t i = 0; i < _m.accessors.size() && Ok(); ++i) {
            const auto& a = _m.accessors[i];
            const std::string member = "accessors[" + std::to_string(i) + "]";
            if (a.sparse.isSparse) {
                Fail(member, "sparse accessors are not supported");
                return;
            }
            if (!Index(member + ".bufferView", a.bufferView, _m.bufferViews.size(),
                       "buffer view")) {
                return;
            }
            const auto& view = _m.bufferViews[static_cast<size_t>(a.bufferView)];
            const int element =
                tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
            const int stride = a.ByteStride(view);
            if (element <= 0 || stride <= 0) {
                Fail(member, "unknown component or element type");
                return;
            }
            // An empty accessor touches no bytes, and `count - 1` below would wrap round for it.
            if (a.count == 0) {
                continue;
            }
            // The last element needs only its own bytes, not a full stride, so interleaved data
            // may end right after it. Three elements of 12 bytes at stride 32 from offset 0 end at
            // 2 * 32 + 12 = 76, not 96.
            const size_t end = a.byteOffset + (a.count - 1) * static_cast<size_t>(stride) +
                               static_cast<size_t>(element);
            if (a.byteOffset > view.byteLength || end > view.byteLength) {
                Fail(member, std::to_string(a.count) + " elements from byte " +
                                 std::to_string(a.byteOffset) + " run past the buffer view's " +
                                 std::to_string(view.byteLength) + " bytes");
            }
        }
    }

    // A float accessor of `components` per element, `count` elements when count > 0.
    void FloatAccessor(const std::string& member, int index, int components, size_t count) {
        // A `count` of 0 turns off the length comparison. POSITION is checked that way, because
        // its own length is what the other attributes are measured against.
        if (!Index(member, index, _m.accessors.size(), "accessor")) {
            return;
        }
        const auto& a = _m.accessors[static_cast<size_t>(index)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
            Fail(member, "expected " + std::to_string(components) + " floats per element");
        } else if (count > 0 && a.count != count) {
            Fail(member,
                 std::to_string(a.count) + " elements for " + std::to_string(count) + " positions");
        }
    }

    // Checks each primitive against its own POSITION count: the other attributes must match it,
    // and indices must stay below it. Load later appends the attributes as parallel arrays, so a
    // length mismatch let through here would shift the data of later primitives.
    void Meshes() {
        for (size_t i = 0; i < _m.meshes.size() && Ok(); ++i) {
            const auto& mesh = _m.meshes[i];
            for (size_t j = 0; j < mesh.primitives.size() && Ok(); ++j) {
                const auto& p = mesh.primitives[j];
                const std::string member =
                    "meshes[" + std::to_string(i) + "].primitives[" + std::to_string(j) + "]";
                // -1 stands for a mode that was not given and is accepted as triangles.
                if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
                    Fail(member + ".mode", "only triangles are drawn");
                    return;
                }
                const auto position = p.attributes.find("POSITION");
                if (position == p.attributes.end()) {
                    Fail(member + ".attributes", "no POSITION");
                    return;
                }
                FloatAccessor(member + ".attributes.POSITION", position->second, 3, 0);
                // The accessor index must be known to be good before the next line uses it as a
                // subscript.
                if (!Ok()) {
                    return;
                }
                const size_t n = _m.accessors[static_cast<size_t>(position->second)].count;
                const struct {
                    const char* name;
                    int components;
                } optional[] = {{"NORMAL", 3}, {"TANGENT", 4}, {"TEXCOORD_0", 2}};
                for (const auto& o : optional) {
                    if (const auto it = p.attributes.find(o.name); it != p.attributes.end()) {
                        FloatAccessor(member + ".attributes." + o.name, it->second, o.components,
                                      n);
                    }
                }
                if (const auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
                    ColorAccessor(member + ".attributes.COLOR_0", it->second, n);
                }
                // -1 means no material and is allowed. Values below -1 are sent to Index as well,
                // so that they are reported and not taken for "none".
                if (p.material >= 0 || p.material < -1) {
                    Index(member + ".material", p.material, _m.materials.size(), "material");
                }
                if (p.indices >= 0 || p.indices < -1) {
                    IndexAccessor(member + ".indices", p.indices, n);
                } else if (n % 3 != 0) {
                    Fail(member, std::to_string(n) + " positions do not make whole triangles");
                }
            }
        }
    }

    // Separate from FloatAccessor because colours may have 3 or 4 components and come as floats,
    // bytes or shorts. ReadColors handles exactly these types.
    void ColorAccessor(const std::string& member, int index, size_t count) {
        if (!Index(member, index, _m.accessors.size(), "accessor")) {
            return;
        }
        const auto& a = _m.accessors[static_cast<size_t>(index)];
        const int c = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if ((c != 3 && c != 4) || (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
                                   a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                   a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)) {
            Fail(member, "colours are 3 or 4 floats, bytes or shorts");
        } else if (a.count != count) {
            Fail(member,
                 std::to_string(a.count) + " elements for " + std::to_string(count) + " positions");
        }
    }

    void IndexAccessor(const std::string& member, int index, size_t vertices) {
        if (!Index(member, index, _m.accessors.size(), "accessor")) {
            return;
        }
        const auto& a = _m.accessors[static_cast<size_t>(index)];
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != 1 ||
            (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
             a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
            Fail(member, "indices are single unsigned integers");
            return;
        }
        if (a.count % 3 != 0) {
            Fail(member, std::to_string(a.count) + " indices do not make whole triangles");
            return;
        }
        // The values themselves are read, not just the accessor's layout: an index is relative to
        // its primitive, so with 4 vertices the largest allowed is 3. ReadIndices can be called
        // here because Accessors has already checked the byte range and the type was checked
        // above.
        const std::vector<uint32_t> values = ReadIndices(_m, a);
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k] >= vertices) {
                Fail(member, "index " + std::to_string(k) + " is " + std::to_string(values[k]) +
                                 ", past the last of " + std::to_string(vertices) + " vertices");
                return;
            }
        }
    }

    void Materials() {
        for (size_t i = 0; i < _m.materials.size() && Ok(); ++i) {
            const int t = _m.materials[i].pbrMetallicRoughness.baseColorTexture.index;
            const std::string member = "materials[" + std::to_string(i) + "]";
            // A material without a texture has -1 and skips this block. A texture without an image
            // has source -1 and is accepted too; Load then leaves the material untextured.
            if (t != -1 && Index(member + ".pbrMetallicRoughness.baseColorTexture.index", t,
                                 _m.textures.size(), "texture")) {
                const int source = _m.textures[static_cast<size_t>(t)].source;
                if (source != -1) {
                    Index("textures[" + std::to_string(t) + "].source", source, _m.images.size(),
                          "image");
                }
            }
            const auto& f = _m.materials[i].pbrMetallicRoughness.baseColorFactor;
            // Load reads four components from this vector without looking at its size.
            if (Ok() && f.size() != 4) {
                Fail(member + ".pbrMetallicRoughness.baseColorFactor", "expected 4 numbers");
            }
        }
    }

    // Makes sure the nodes form trees: valid children, at most one parent each and no cycles. The
    // parent array is filled from the child lists in the first loop and walked upwards in the
    // second.
    void Nodes() {
        std::vector<int> parent(_m.nodes.size(), -1);
        for (size_t i = 0; i < _m.nodes.size() && Ok(); ++i) {
            const auto& node = _m.nodes[i];
            const std::string member = "nodes[" + std::to_string(i) + "]";
            if (node.mesh != -1) {
                Index(member + ".mesh", node.mesh, _m.meshes.size(), "mesh");
            }
            for (size_t c = 0; c < node.children.size() && Ok(); ++c) {
                const int child = node.children[c];
                const std::string cm = member + ".children[" + std::to_string(c) + "]";
                if (!Index(cm, child, _m.nodes.size(), "node")) {
                    return;
                }
                // Also catches a node listed twice, even by the same parent, and a node that lists
                // itself as its child; all are reported with the same message.
                if (parent[static_cast<size_t>(child)] != -1 || child == static_cast<int>(i)) {
                    Fail(cm, "node " + std::to_string(child) + " has two parents");
                    return;
                }
                parent[static_cast<size_t>(child)] = static_cast<int>(i);
            }
            if (Ok() && !node.matrix.empty() && node.matrix.size() != 16) {
                Fail(member + ".matrix", "expected 16 numbers");
            }
        }
        // A chain of parents that comes back to itself has no root.
        for (size_t i = 0; i < parent.size() && Ok(); ++i) {
            size_t steps = 0;
            for (int p = parent[i]; p != -1 && Ok(); p = parent[static_cast<size_t>(p)]) {
                // A walk without a loop visits fewer nodes than there are, so more steps than
                // nodes proves a cycle. With three nodes where parent[0] = 2, parent[2] = 1 and
                // parent[1] = 0, the walk from node 0 reaches step 4, which is more than 3, and
                // fails; that failure also ends the loop.
                if (++steps > parent.size()) {
                    Fail("nodes[" + std::to_string(i) + "]", "its parents form a loop");
                }
            }
        }
        for (size_t s = 0; s < _m.scenes.size() && Ok(); ++s) {
            for (size_t k = 0; k < _m.scenes[s].nodes.size() && Ok(); ++k) {
                Index("scenes[" + std::to_string(s) + "].nodes[" + std::to_string(k) + "]",
                      _m.scenes[s].nodes[k], _m.nodes.size(), "node");
            }
        }
        if (Ok() && _m.defaultScene >= 0) {
            Index("scene", _m.defaultScene, _m.scenes.size(), "scene");
        }
    }

    // Widens 8-, 16- or 32-bit indices to 32 bits. Static and public so that Load can use it too,
    // but it checks nothing: the accessor must have passed Accessors and IndexAccessor first.
    static std::vector<uint32_t> ReadIndices(const tinygltf::Model& m,
                                             const tinygltf::Accessor& a) {
        const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
        const unsigned char* base = m.buffers[static_cast<size_t>(view.buffer)].data.data() +
                                    view.byteOffset + a.byteOffset;
        const auto stride = static_cast<size_t>(a.ByteStride(view));
        std::vector<uint32_t> out(a.count);
        for (size_t k = 0; k < a.count; ++k) {
            const unsigned char* p = base + k * stride;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    out[k] = *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    // Copied with memcpy because the byte position need not be aligned for the
                    // type.
                    std::memcpy(&v, p, 2);
                    out[k] = v;
                    break;
                }
                // IndexAccessor lets only three types through, so this is the 32-bit one.
                default:
                    std::memcpy(&out[k], p, 4);
                    break;
            }
        }
        return out;
    }

private:
    const tinygltf::Model& _m;
    std::string _problem;
};

// Reads a checked float accessor as `components` floats per element.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int components) {
    // No checks here: the index, component count and byte range were verified by Checker. The
    // source may be interleaved, but the result is packed, so element k starts at k * components.
    const auto& a = m.accessors[static_cast<size_t>(index)];
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* base =
        m.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    const auto stride = static_cast<size_t>(a.ByteStride(view));
    std::vector<float> out(a.count * static_cast<size_t>(components));
    for (size_t k = 0; k < a.count; ++k) {
        std::memcpy(&out[k * static_cast<size_t>(components)], base + k * stride,
                    sizeof(float) * static_cast<size_t>(components));
    }
    return out;
}

std::vector<Color> ReadColors(const tinygltf::Model& m, int index) {
    const auto& a = m.accessors[static_cast<size_t>(index)];
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* base =
        m.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    const auto stride = static_cast<size_t>(a.ByteStride(view));
    const int c = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    std::vector<Color> out(a.count);
    for (size_t k = 0; k < a.count; ++k) {
        // Starts as opaque white, so a colour with three components keeps an alpha of 1.
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int j = 0; j < c; ++j) {
            const unsigned char* p = base + k * stride;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Integer colours are scaled to 0..1 by their largest value: a byte of 51
                    // becomes 0.2 and 255 becomes 1. Floats are taken as they are.
                    v[j] = p[j] / 255.0f;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p + j * 2, 2);
                    v[j] = s / 65535.0f;
                    break;
                }
                default:
                    std::memcpy(&v[j], p + j * 4, 4);
                    break;
            }
        }
        out[k] = Color(v[0], v[1], v[2], v[3]);
    }
    return out;
}

// Smooth normals for the vertices from `base` on, from the triangles from index `firstIndex` on.
void SmoothNormals(Mesh& mesh, uint32_t base, uint32_t firstIndex) {
    // Grows the array with zeros for the new vertices only; normals of earlier primitives stay,
    // since they already fill the slots below `base`. The caller must have appended this
    // primitive's positions and indices before.
    mesh.Normals.resize(mesh.Positions.size(), glm::vec3(0.0f));
    for (size_t i = firstIndex; i + 2 < mesh.Indices.size(); i += 3) {
        const uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
        // The edges are crossed as c then b because the positions are already mirrored while the
        // winding was kept. For a = (0,0,0), b = (1,0,0), c = (0,1,0) the result is (0,0,-1). Its
        // length is twice the triangle's area, so larger triangles weigh more in the sum.
        const glm::vec3 n = glm::cross(mesh.Positions[c] - mesh.Positions[a],
                                       mesh.Positions[b] - mesh.Positions[a]);
        mesh.Normals[a] += n;
        mesh.Normals[b] += n;
        mesh.Normals[c] += n;
    }
    for (size_t v = base; v < mesh.Normals.size(); ++v) {
        const float len = glm::length(mesh.Normals[v]);
        // A vertex that no triangle uses, or whose triangles have no area, has a zero sum; it gets
        // the up axis instead of a division by zero.
        mesh.Normals[v] = len > 0.0f ? mesh.Normals[v] / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Turns a decoded picture of 1 to 4 channels into an RGBA sprite. Returns null when there are no
// pixels, the channel count is unknown or the data is shorter than the size demands; Load then
// goes on without that picture.
std::shared_ptr<Sprite> ReadImage(const tinygltf::Image& image, const std::string& name) {
    if (image.width <= 0 || image.height <= 0 || image.image.empty()) {
        return nullptr;
    }
    const int c = image.component;
    const int bytes = image.bits == 16 ? 2 : 1;
    const size_t needed = static_cast<size_t>(image.width) * image.height * c * bytes;
    if (c < 1 || c > 4 || image.image.size() < needed) {
        return nullptr;
    }
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Byte offset of the pixel. With 4 channels of 16 bits, pixel x = 1 of the first row
            // starts at 8, and sample(2) reads byte 8 + 2 * 2 + 1 = 13, the high byte of its blue.
            const size_t at = (static_cast<size_t>(y) * image.width + x) * c * bytes;
            // The high byte of 16-bit samples (little-endian).
            const auto sample = [&](int k) {
                return image.image[at + static_cast<size_t>(k * bytes + bytes - 1)];
            };
            const uint8_t r = sample(0);
            // One channel is grey, copied to red, green and blue; two are grey and alpha; three
            // are opaque colour; four are taken as they are.
            out.At(x, y) = {r, c >= 3 ? sample(1) : r, c >= 3 ? sample(2) : r,
                            c == 4 ? sample(3) : (c == 2 ? sample(1) : uint8_t{255})};
        }
    }
    return Sprite::Create(std::move(out), 100.0f, {0.5f, 0.5f}, name);
}

// When the library refuses a file for an index out of range, its message does not say where:
// the file's own JSON is searched for the first such index.
std::string IndexProblemInJson(const std::string& path, bool binary) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (binary) {
        // 12 bytes of header, then the JSON chunk's length and type.
        if (text.size() < 20) {
            return {};
        }
        // The JSON chunk's length is at byte 12 and its text starts at byte 20. The length comes
        // from the file, so it is capped at the bytes really present.
        uint32_t length = 0;
        std::memcpy(&length, text.data() + 12, 4);
        text = text.substr(20, std::min<size_t>(length, text.size() - 20));
    }
    // Parsed with exceptions off: broken JSON gives a value that is not an object, so the function
    // returns an empty string and the caller falls back to the library's message.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return {};
    }
    const auto count = [&j](const char* name) {
        // A section that is absent counts as 0 entries, so any index into it is reported as out of
        // range. `j` is const, where [] may only be used on a key that exists, hence the contains
        // tests here and below.
        return j.contains(name) && j[name].is_array() ? j[name].size() : size_t{0};
    };
    std::string problem;
    const auto check = [&problem](const std::string& member, const nlohmann::json& v, size_t n,
                                  const char* what) {
        // Keeps the first problem and ignores values that are not integers. Unlike in Checker, -1
        // is an error here: in the raw JSON an absent index is a missing member, which the callers
        // test for.
        if (problem.empty() && v.is_number_integer() &&
            (v.get<int64_t>() < 0 || static_cast<uint64_t>(v.get<int64_t>()) >= n)) {
            problem = member + ": " + what + " " + std::to_string(v.get<int64_t>()) +
                      " is out of range (there are " + std::to_string(n) + ")";
        }
    };
    const auto each = [&j](const char* name, auto&& f) {
        if (j.contains(name) && j[name].is_array()) {
            for (size_t i = 0; i < j[name].size(); ++i) {
                if (j[name][i].is_object()) {
                    f(std::string(name) + "[" + std::to_string(i) + "]", j[name][i]);
                }
            }
        }
    };
    // The sections are searched in this fixed order, so "first" means first in it, not first in
    // the file's text.
    each("meshes", [&](const std::string& m, const nlohmann::json& mesh) {
        if (!mesh.contains("primitives") || !mesh["primitives"].is_array()) {
            return;
        }
        for (size_t k = 0; k < mesh["primitives"].size(); ++k) {
            const auto& p = mesh["primitives"][k];
            const std::string pm = m + ".primitives[" + std::to_string(k) + "]";
            if (!p.is_object()) {
                continue;
            }
            if (p.contains("attributes") && p["attributes"].is_object()) {
                for (const auto& [name, index] : p["attributes"].items()) {
                    check(pm + ".attributes." + name, index, count("accessors"), "accessor");
                }
            }
            if (p.contains("indices")) {
                check(pm + ".indices", p["indices"], count("accessors"), "accessor");
            }
            if (p.contains("material")) {
                check(pm + ".material", p["material"], count("materials"), "material");
            }
        }
    });
    each("accessors", [&](const std::string& m, const nlohmann::json& a) {
        if (a.contains("bufferView")) {
            check(m + ".bufferView", a["bufferView"], count("bufferViews"), "buffer view");
        }
    });
    each("bufferViews", [&](const std::string& m, const nlohmann::json& v) {
        if (v.contains("buffer")) {
            check(m + ".buffer", v["buffer"], count("buffers"), "buffer");
        }
    });
    each("textures", [&](const std::string& m, const nlohmann::json& t) {
        if (t.contains("source")) {
            check(m + ".source", t["source"], count("images"), "image");
        }
    });
    each("nodes", [&](const std::string& m, const nlohmann::json& n) {
        if (n.contains("mesh")) {
            check(m + ".mesh", n["mesh"], count("meshes"), "mesh");
        }
    });
    return problem;
}

}  // namespace

std::shared_ptr<Model> Model::Load(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& what) -> std::shared_ptr<Model> {
        if (error != nullptr) {
            *error = path + ": " + what;
        }
        return nullptr;
    };
    std::error_code ec;
    // The error_code overload reports trouble with the path as false instead of throwing, so it
    // ends up as "no such file".
    if (!std::filesystem::is_regular_file(path, ec)) {
        return fail("no such file");
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    // The extension alone picks the reader, and IndexProblemInJson is told the same choice so that
    // it skips the binary header only when there is one.
    const bool binary = std::filesystem::path(path).extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&m, &err, &warn, path);
    // An error text counts as failure even when the library reports success. The reason is the
    // located index if one is found, else the library's text, else a general sentence.
    if (!ok || !err.empty()) {
        const std::string where = IndexProblemInJson(path, binary);
        std::string reason = !where.empty() ? where : err.empty() ? "cannot be read as glTF" : err;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
            reason.pop_back();
        }
        return fail(reason);
    }
    Checker check(m);
    // This order matters: each step uses subscripts that the ones before it have verified. After a
    // failure the remaining calls do no harm, as Ok and Index stop them.
    check.BufferViews();
    check.Accessors();
    check.Meshes();
    check.Materials();
    check.Nodes();
    if (!check.Ok()) {
        return fail(check.Problem());
    }

    auto model = std::make_shared<Model>();
    model->Name = std::filesystem::path(path).stem().string();
    std::vector<std::shared_ptr<Sprite>> images(m.images.size());
    for (size_t i = 0; i < m.images.size(); ++i) {
        // A picture that cannot be used leaves a null in its slot, so the positions still match
        // the file's image indices.
        images[i] = ReadImage(m.images[i], m.images[i].name);
    }
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const auto& source = m.materials[i];
        auto material = std::make_shared<Material>("Standard");
        const auto& f = source.pbrMetallicRoughness.baseColorFactor;
        // The four subscripts rely on Checker::Materials having required exactly four numbers.
        material->SetMainColor(Color(static_cast<float>(f[0]), static_cast<float>(f[1]),
                                     static_cast<float>(f[2]), static_cast<float>(f[3])));
        const int t = source.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            const int s = m.textures[static_cast<size_t>(t)].source;
            if (s >= 0 && images[static_cast<size_t>(s)] != nullptr) {
                material->SetMainTexture(images[static_cast<size_t>(s)]);
            }
        }
        model->Materials.push_back(std::move(material));
    }
    for (const auto& source : m.meshes) {
        MeshEntry entry;
        entry.Geometry = std::make_shared<Mesh>(source.name);
        Mesh& mesh = *entry.Geometry;
        // A channel some primitives have is filled in for the others: normals computed for
        // their own triangles, uvs at the origin, colours white; tangents are kept only when
        // every primitive gives them, and computed otherwise.
        bool tangents = true, uvs = false, colors = false;
        // Looks at all primitives before any is appended, because they share one set of vertex
        // arrays: whether a channel exists at all has to be known from the first vertex on.
        for (const auto& p : source.primitives) {
            tangents = tangents && p.attributes.count("TANGENT") > 0;
            uvs = uvs || p.attributes.count("TEXCOORD_0") > 0;
            colors = colors || p.attributes.count("COLOR_0") > 0;
        }
        for (const auto& p : source.primitives) {
            // Indices in the file count from the primitive's own first vertex; `base` moves them
            // into the shared arrays. If the first primitive has 4 vertices, index 2 of the second
            // becomes 6.
            const auto base = static_cast<uint32_t>(mesh.Positions.size());
            const std::vector<float> pos = ReadFloats(m, p.attributes.at("POSITION"), 3);
            const size_t n = pos.size() / 3;
            for (size_t k = 0; k < n; ++k) {
                mesh.Positions.push_back(
                    GltfAxes::Point({pos[k * 3], pos[k * 3 + 1], pos[k * 3 + 2]}));
            }
            std::vector<uint32_t> indices;
            if (p.indices >= 0) {
                indices = Checker::ReadIndices(m, m.accessors[static_cast<size_t>(p.indices)]);
            } else {
                // A primitive without indices gets 0, 1, 2 and so on, so the rest of the code
                // deals with indexed triangles only.
                indices.resize(n);
                for (size_t k = 0; k < n; ++k) {
                    indices[k] = static_cast<uint32_t>(k);
                }
            }
            const auto first = static_cast<uint32_t>(mesh.Indices.size());
            // Both the file's and this world's fronts wind counter-clockwise on screen, and the
            // mirror shows the picture as the file's axes do: the order stays.
            for (uint32_t index : indices) {
                mesh.Indices.push_back(base + index);
            }
            mesh.SubMeshes.push_back({first, static_cast<uint32_t>(indices.size())});
            // Pushed together with the submesh, so entry k belongs to submesh k. -1 is kept for a
            // primitive without a material.
            entry.Materials.push_back(p.material);
            // Either branch leaves exactly one normal per position. The next primitive depends on
            // that, since it appends its normals at the end.
            if (const auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
                const std::vector<float> v = ReadFloats(m, it->second, 3);
                for (size_t k = 0; k < n; ++k) {
                    mesh.Normals.push_back(
                        GltfAxes::Direction({v[k * 3], v[k * 3 + 1], v[k * 3 + 2]}));
                }
            } else {
                SmoothNormals(mesh, base, first);
            }
            if (tangents) {
                const std::vector<float> v = ReadFloats(m, p.attributes.at("TANGENT"), 4);
                for (size_t k = 0; k < n; ++k) {
                    mesh.Tangents.push_back(
                        GltfAxes::Tangent({v[k * 4], v[k * 4 + 1], v[k * 4 + 2], v[k * 4 + 3]}));
                }
            }
            if (uvs) {
                if (const auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
                    const std::vector<float> v = ReadFloats(m, it->second, 2);
                    for (size_t k = 0; k < n; ++k) {
                        mesh.Uvs.push_back(GltfAxes::Uv({v[k * 2], v[k * 2 + 1]}));
                    }
                } else {
                    mesh.Uvs.insert(mesh.Uvs.end(), n, glm::vec2(0.0f));
                }
            }
            if (colors) {
                if (const auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
                    const std::vector<Color> c = ReadColors(m, it->second);
                    mesh.Colors.insert(mesh.Colors.end(), c.begin(), c.end());
                } else {
                    mesh.Colors.insert(mesh.Colors.end(), n, Color::White());
                }
            }
        }
        // Waits until all primitives are in. Without any uvs the Uvs array is empty, its size
        // differs from that of the positions, and no tangents are computed.
        if (!tangents && mesh.Uvs.size() == mesh.Positions.size()) {
            mesh.RecalculateTangents();
        }
        mesh.MarkChanged();
        model->Meshes.push_back(std::move(entry));
    }
    // Sized once up front, so node i of the file is node i of the model and the child indices can
    // be copied unchanged.
    model->Nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& source = m.nodes[i];
        Node& node = model->Nodes[i];
        node.Name = source.name.empty() ? "node " + std::to_string(i) : source.name;
        node.Children = source.children;
        node.MeshIndex = source.mesh;
        node.SkinIndex = source.skin;
        // The identity transform, kept for whichever parts the file leaves out. The quaternion's
        // first argument is w.
        glm::vec3 t(0.0f), s(1.0f);
        glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
        // A node with a matrix is split into translation, rotation and scale; skew and perspective
        // are dropped. Its translation, rotation and scale members are then not looked at.
        if (source.matrix.size() == 16) {
            glm::dmat4 dm = glm::make_mat4(source.matrix.data());
            glm::vec3 skew;
            glm::vec4 perspective;
            glm::decompose(glm::mat4(dm), s, r, t, skew, perspective);
        } else {
            if (source.translation.size() == 3) {
                t = {source.translation[0], source.translation[1], source.translation[2]};
            }
            if (source.rotation.size() == 4) {
                // The file stores x, y, z, w while the constructor takes w first, hence element 3
                // in front.
                r = glm::quat(
                    static_cast<float>(source.rotation[3]), static_cast<float>(source.rotation[0]),
                    static_cast<float>(source.rotation[1]), static_cast<float>(source.rotation[2]));
            }
            if (source.scale.size() == 3) {
                s = {source.scale[0], source.scale[1], source.scale[2]};
            }
        }
        node.Position = GltfAxes::Point(t);
        // Normalized because the file's four numbers need not have unit length.
        node.Rotation = glm::normalize(GltfAxes::Rotation(r));
        // Copied without GltfAxes, since mirroring an axis does not change the factors along the
        // axes.
        node.Scale = s;
    }
    for (size_t i = 0; i < model->Nodes.size(); ++i) {
        for (int child : model->Nodes[i].Children) {
            // Checker::Nodes allowed one parent per node, so no Parent is written twice. Nodes not
            // reached here keep their initial value, which the search for roots below expects to
            // be negative.
            model->Nodes[static_cast<size_t>(child)].Parent = static_cast<int>(i);
        }
    }
    // The file's default scene, else its first one. Nodes outside the chosen scene stay in Nodes
    // but are not reachable from Roots. With no scenes at all, each node without a parent becomes
    // a root.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (scene >= 0) {
        model->Roots = m.scenes[static_cast<size_t>(scene)].nodes;
    } else {
        for (size_t i = 0; i < model->Nodes.size(); ++i) {
            if (model->Nodes[i].Parent < 0) {
                model->Roots.push_back(static_cast<int>(i));
            }
        }
    }
    return model;
}

}  // namespace Engine
