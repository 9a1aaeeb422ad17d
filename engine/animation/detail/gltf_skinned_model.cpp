// The glTF side of skinned models: accessors to arrays, nodes to a parents-first skeleton.
// Everything goes through GltfAxes both ways, so a file reads as the static loader reads it.
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/animation/skinned_model.h"
#include "engine/render3d/gltf_axes.h"

namespace Engine {
namespace {

// Turns glTF files into skinned models and back. LoadSkinnedModel parses the file with tinygltf
// and hands it to Read, which builds the skeleton, then its joints, the mesh and finally the
// clips. The skeleton comes first because it yields `order`, the map from file node to skeleton
// node that joints and animation channels are translated through. The reading helpers throw a
// Failure on bad data, and LoadSkinnedModel turns it into an error text. SaveSkinnedModel goes the
// other way, packing arrays through Writer into a single buffer and keeping skeleton indices as
// file node indices.
struct Failure {
    std::string Reason;
};

// Every element of an accessor as `width` floats, normalized integers scaled to 0..1 (or -1..1).
std::vector<float> ReadFloats(const tinygltf::Model& model, int accessorIndex, int width,
                              const std::string& what) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= model.accessors.size()) {
        throw Failure{what + ": no such accessor"};
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(accessorIndex)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    // The shape has to match exactly; nothing is padded or cut. A VEC3 accessor asked for as width
    // 4 is refused.
    if (components != width) {
        throw Failure{what + ": " + std::to_string(components) + " components, expected " +
                      std::to_string(width)};
    }
    std::vector<float> out(accessor.count * static_cast<size_t>(width), 0.0f);
    if (accessor.bufferView < 0) {
        return out;  // all zero, as glTF says for an accessor without a view
    }
    if (accessor.sparse.isSparse) {
        throw Failure{what + ": sparse accessors are not supported"};
    }
    // at() also covers negative indices: the cast turns -1 into a huge number, and the
    // std::out_of_range it throws is caught in LoadSkinnedModel.
    const tinygltf::BufferView& view =
        model.bufferViews.at(static_cast<size_t>(accessor.bufferView));
    const tinygltf::Buffer& buffer = model.buffers.at(static_cast<size_t>(view.buffer));
    const int size =
        tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (size <= 0) {
        throw Failure{what + ": unknown component type"};
    }
    const int strideOrNone = accessor.ByteStride(view);
    // Without a usable stride the elements are taken as tightly packed, so three floats are 12
    // bytes apart.
    const size_t stride =
        strideOrNone > 0 ? static_cast<size_t>(strideOrNone) : static_cast<size_t>(size * width);
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs its own bytes, not a full stride. Three float VEC3s at stride 16 end
    // at start + 2 * 16 + 12, which is 44 bytes on, not 48. An empty accessor is handled apart
    // because count - 1 would wrap around.
    const size_t end = accessor.count == 0 ? start
                                           : start + (accessor.count - 1) * stride +
                                                 static_cast<size_t>(size * width);
    // Checked against both the buffer and the view, once for the whole accessor, so the loop below
    // can read without tests of its own.
    if (end > buffer.data.size() || end > view.byteOffset + view.byteLength) {
        throw Failure{what + ": data runs past its buffer"};
    }
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* element = buffer.data.data() + start + i * stride;
        for (int c = 0; c < width; ++c) {
            const unsigned char* p = element + c * size;
            float value = 0.0f;
            switch (accessor.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied rather than cast, since the bytes may not be aligned for the type and
                    // a cast pointer would break aliasing rules.
                    std::memcpy(&value, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    value = accessor.normalized ? *p / 255.0f : *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto v = static_cast<int8_t>(*p);
                    // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is
                    // held at -1. The 16-bit case does the same for -32768.
                    value = accessor.normalized ? std::max(v / 127.0f, -1.0f) : v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p, 2);
                    value = accessor.normalized ? v / 65535.0f : v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t v;
                    std::memcpy(&v, p, 2);
                    value = accessor.normalized ? std::max(v / 32767.0f, -1.0f) : v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t v;
                    std::memcpy(&v, p, 4);
                    value = static_cast<float>(v);
                    break;
                }
                // Reached by types whose size is known but which have no case here, such as
                // double.
                default:
                    throw Failure{what + ": unsupported component type"};
            }
            out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = value;
        }
    }
    return out;
}

// A node's local transform still in the file's axes, from either its matrix or its separate parts.
// Parts the file leaves out keep NodeTransform's defaults.
NodeTransform FileRestOf(const tinygltf::Node& node) {
    NodeTransform t;
    if (node.matrix.size() == 16) {
        // glTF and glm both store matrices by column, so the 16 numbers are taken over without a
        // transpose.
        glm::dmat4 m = glm::make_mat4(node.matrix.data());
        glm::dvec3 scale(1.0);
        glm::dvec3 translation(0.0);
        glm::dvec3 skew(0.0);
        glm::dvec4 perspective(0.0);
        glm::dquat rotation(1.0, 0.0, 0.0, 0.0);
        // Fails for a matrix that cannot be taken apart, such as one with a zero scale. Of the
        // results, translation, rotation and scale are kept.
        if (!glm::decompose(m, scale, rotation, translation, skew, perspective)) {
            throw Failure{"node \"" + node.name + "\" has a matrix that is not a transform"};
        }
        t.Translation = glm::vec3(translation);
        t.Rotation = glm::quat(rotation);
        t.Scale = glm::vec3(scale);
        return t;
    }
    if (node.translation.size() == 3) {
        t.Translation = glm::vec3(glm::make_vec3(node.translation.data()));
    }
    if (node.rotation.size() == 4) {  // x, y, z, w
        // glm's constructor takes w first while the file stores it last, hence index 3 in front.
        // Normalizing removes rounding from the file's numbers.
        t.Rotation = glm::normalize(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
    if (node.scale.size() == 3) {
        t.Scale = glm::vec3(glm::make_vec3(node.scale.data()));
    }
    return t;
}

// The rest transform in the engine's axes. Scale passes through unchanged, as it does for scale
// keys in ReadClip and in SaveSkinnedModel, so the three must stay in step.
NodeTransform RestOf(const tinygltf::Node& node) {
    NodeTransform t = FileRestOf(node);
    t.Translation = GltfAxes::Point(t.Translation);
    t.Rotation = GltfAxes::Rotation(t.Rotation);
    return t;
}

// Every node, parents first; `order[file index]` is the skeleton's index.
Skeleton ReadSkeleton(const tinygltf::Model& model, std::vector<int>& order) {
    const size_t count = model.nodes.size();
    // -1 means both "no parent found yet" and, once the loop is done, "root".
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
        for (int child : model.nodes[i].children) {
            // A node may have a single parent. Finding the entry already set means that a second
            // node, or the same one twice, lists this child.
            if (child < 0 || static_cast<size_t>(child) >= count ||
                parent[static_cast<size_t>(child)] != -1) {
                throw Failure{"node " + std::to_string(i) + " has a bad or shared child"};
            }
            parent[static_cast<size_t>(child)] = static_cast<int>(i);
        }
    }
    // Depth first from each root in file order: a file already written parents first keeps
    // its order.
    std::vector<int> queue;
    std::vector<int> stack;
    // Pushed from last to first because the stack hands out the newest entry: with roots 0 and 3,
    // 3 goes in first and 0 comes out first.
    for (size_t i = count; i-- > 0;) {
        if (parent[i] < 0) {
            stack.push_back(static_cast<int>(i));
        }
    }
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        queue.push_back(node);
        const std::vector<int>& children = model.nodes[static_cast<size_t>(node)].children;
        // Reversed for the same reason as the roots, so siblings come out in file order.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            stack.push_back(*child);
        }
    }
    // Every node on a cycle has a parent, so no root leads to it and it is missing from the queue.
    // Two nodes naming each other as children leave the queue empty against a count of 2.
    if (queue.size() != count) {
        throw Failure{"the node hierarchy has a cycle"};
    }
    order.assign(count, -1);
    // Inverts the queue: if it holds file nodes 2, 0, 1, then `order` becomes 1, 2, 0, so file
    // node 2 is skeleton node 0.
    for (size_t i = 0; i < count; ++i) {
        order[static_cast<size_t>(queue[i])] = static_cast<int>(i);
    }
    Skeleton skeleton;
    for (int file : queue) {
        const tinygltf::Node& node = model.nodes[static_cast<size_t>(file)];
        skeleton.NodeNames.push_back(node.name);
        const int p = parent[static_cast<size_t>(file)];
        // A parent leaves the stack before its children are pushed, so its index is smaller than
        // theirs. SaveSkinnedModel depends on this order.
        skeleton.Parents.push_back(p < 0 ? -1 : order[static_cast<size_t>(p)]);
        skeleton.Rest.push_back(RestOf(node));
    }
    return skeleton;
}

// Joins all primitives of a mesh into one set of vertex arrays and one index list. Any primitive
// that cannot be used fails the whole mesh rather than being skipped.
SkinnedMeshData ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh) {
    SkinnedMeshData out;
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = mesh.primitives[p];
        const std::string what = "mesh \"" + mesh.name + "\" primitive " + std::to_string(p);
        // tinygltf uses -1 for a mode that was not set, and glTF's default mode is triangles.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
            throw Failure{what + ": only triangles are supported"};
        }
        const auto attribute = [&](const char* name) {
            const auto found = primitive.attributes.find(name);
            return found == primitive.attributes.end() ? -1 : found->second;
        };
        if (attribute("POSITION") < 0) {
            throw Failure{what + ": no POSITION"};
        }
        if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) {
            throw Failure{what + ": no JOINTS_0 and WEIGHTS_0"};
        }
        const std::vector<float> positions =
            ReadFloats(model, attribute("POSITION"), 3, what + " POSITION");
        // The number of positions sets the vertex count that the other attributes have to match.
        const size_t n = positions.size() / 3;
        // Gives an empty array for an absent attribute, so callers test empty(). One that is
        // present has exactly n entries, which makes the indexing in the vertex loop valid.
        const auto optional = [&](const char* name, int width) {
            std::vector<float> values;
            if (attribute(name) >= 0) {
                values = ReadFloats(model, attribute(name), width, what + " " + name);
                if (values.size() != n * static_cast<size_t>(width)) {
                    throw Failure{what + ": " + name + " does not have one entry per vertex"};
                }
            }
            return values;
        };
        const std::vector<float> normals = optional("NORMAL", 3);
        const std::vector<float> tangents = optional("TANGENT", 4);
        const std::vector<float> uvs = optional("TEXCOORD_0", 2);
        const std::vector<float> colors = optional("COLOR_0", 4);
        // Joints and weights are known to be present by now; they go through `optional` for its
        // check on the number of entries.
        const std::vector<float> joints = optional("JOINTS_0", 4);
        const std::vector<float> weights = optional("WEIGHTS_0", 4);
        // Indices in the file count from the start of their own primitive. If the first one has
        // 100 vertices, index 5 of the second becomes 105.
        const uint32_t base = static_cast<uint32_t>(out.Positions.size());
        for (size_t v = 0; v < n; ++v) {
            out.Positions.push_back(
                GltfAxes::Point({positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]}));
            // Vertices without a normal get the up direction, so Normals stays as long as
            // Positions.
            out.Normals.push_back(normals.empty()
                                      ? glm::vec3(0, 1, 0)
                                      : GltfAxes::Direction({normals[v * 3], normals[v * 3 + 1],
                                                             normals[v * 3 + 2]}));
            // Left out rather than filled in when missing; the shorter array is what the size test
            // at the end looks for.
            if (!tangents.empty()) {
                out.Tangents.push_back(
                    GltfAxes::Tangent({tangents[v * 4], tangents[v * 4 + 1], tangents[v * 4 + 2],
                                       tangents[v * 4 + 3]}));
            }
            out.Uvs.push_back(uvs.empty() ? glm::vec2(0.0f)
                                          : GltfAxes::Uv({uvs[v * 2], uvs[v * 2 + 1]}));
            if (!colors.empty()) {
                out.Colors.emplace_back(colors[v * 4], colors[v * 4 + 1], colors[v * 4 + 2],
                                        colors[v * 4 + 3]);
            }
            // These numbers are positions in the skin's joint list, not node indices, so they are
            // not mapped through `order`.
            out.Joints.emplace_back(joints[v * 4], joints[v * 4 + 1], joints[v * 4 + 2],
                                    joints[v * 4 + 3]);
            glm::vec4 w(weights[v * 4], weights[v * 4 + 1], weights[v * 4 + 2], weights[v * 4 + 3]);
            const float sum = w.x + w.y + w.z + w.w;
            // Scales the weights to add up to 1: 0.5, 0.25, 0, 0 becomes about 0.667, 0.333, 0, 0.
            // A sum of zero is left as it is, to avoid dividing by it.
            out.Weights.push_back(sum > 0.0f ? w / sum : w);
        }
        if (primitive.indices >= 0) {
            for (float index : ReadFloats(model, primitive.indices, 1, what + " indices")) {
                out.Indices.push_back(base + static_cast<uint32_t>(index));
            }
        } else {
            // A primitive without indices uses its vertices in order, so it gets a running list
            // and the result is indexed throughout.
            for (uint32_t v = 0; v < n; ++v) {
                out.Indices.push_back(base + v);
            }
        }
    }
    // Tangents and colours only when every primitive had them.
    if (out.Tangents.size() != out.Positions.size()) {
        // With 100 vertices that have tangents and 50 that do not, there are 100 entries against
        // 150 positions. They could no longer be matched by index, so all are dropped.
        out.Tangents.clear();
    }
    if (out.Colors.size() != out.Positions.size()) {
        out.Colors.clear();
    }
    return out;
}

// Builds one clip, gathering the file's channels, which hold one property each, into one
// NodeChannels per node. Nodes are stored as skeleton indices.
std::shared_ptr<const AnimationClip> ReadClip(const tinygltf::Model& model,
                                              const tinygltf::Animation& animation, size_t number,
                                              const std::vector<int>& order) {
    auto clip = std::make_shared<AnimationClip>();
    // Unnamed animations are numbered by their place in the file, as in "clip 0".
    // Animator::AddStates uses this name for the state.
    clip->Name = animation.name.empty() ? "clip " + std::to_string(number) : animation.name;
    const std::string what = "animation \"" + clip->Name + "\"";
    // glTF has no looping flag of its own; SaveSkinnedModel writes it as an extra. Without a
    // boolean there, the clip keeps its default.
    if (animation.extras.Has("looping") && animation.extras.Get("looping").IsBool()) {
        clip->Looping = animation.extras.Get("looping").Get<bool>();
    }
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
        if (channel.target_node < 0 || static_cast<size_t>(channel.target_node) >= order.size()) {
            throw Failure{what + ": a channel targets no node"};
        }
        if (channel.sampler < 0 ||
            static_cast<size_t>(channel.sampler) >= animation.samplers.size()) {
            throw Failure{what + ": a channel has no sampler"};
        }
        const tinygltf::AnimationSampler& sampler =
            animation.samplers[static_cast<size_t>(channel.sampler)];
        // glTF's default when the sampler names no interpolation.
        KeyInterpolation mode = KeyInterpolation::Linear;
        if (sampler.interpolation == "STEP") {
            mode = KeyInterpolation::Step;
        } else if (!sampler.interpolation.empty() && sampler.interpolation != "LINEAR") {
            throw Failure{what + ": " + sampler.interpolation + " keys are not supported"};
        }
        const int width = channel.target_path == "rotation" ? 4 : 3;
        // Tested before the keys are read, since the values of a skipped channel need not have the
        // width computed above.
        if (channel.target_path != "translation" && channel.target_path != "rotation" &&
            channel.target_path != "scale") {
            continue;  // morph weights do not move bones
        }
        std::vector<float> times = ReadFloats(model, sampler.input, 1, what + " times");
        const std::vector<float> values =
            ReadFloats(model, sampler.output, width, what + " values");
        // One value per key: 10 rotation keys need 40 floats.
        if (values.size() != times.size() * static_cast<size_t>(width)) {
            throw Failure{what + ": key times and values differ in number"};
        }
        // Later keys may not go back in time, though equal neighbours pass. Writing the test as
        // !(t >= 0) rejects NaN as well as negative times, and isfinite rejects infinity.
        if (!std::is_sorted(times.begin(), times.end()) ||
            std::any_of(times.begin(), times.end(),
                        [](float t) { return !(t >= 0.0f) || !std::isfinite(t); })) {
            throw Failure{what + ": key times are not increasing"};
        }
        const int node = order[static_cast<size_t>(channel.target_node)];
        // The file may hold separate channels for one node's translation, rotation and scale; they
        // end up in the same entry.
        auto found = std::find_if(clip->Channels.begin(), clip->Channels.end(),
                                  [&](const NodeChannels& c) { return c.Node == node; });
        if (found == clip->Channels.end()) {
            clip->Channels.push_back({});
            found = clip->Channels.end() - 1;
            found->Node = node;
        }
        if (!times.empty()) {
            // The clip is as long as its latest key in any channel: a translation ending at 1.0
            // and a rotation ending at 1.5 give 1.5. This has to come before `times` is moved away
            // below.
            clip->Length = std::max(clip->Length, times.back());
        }
        if (width == 4) {
            found->Rotation.Interpolation = mode;
            found->Rotation.Times = std::move(times);
            // Counts by the stored track, because `times` has been moved from.
            for (size_t k = 0; k < found->Rotation.Times.size(); ++k) {
                found->Rotation.Values.push_back(GltfAxes::Rotation(glm::normalize(glm::quat(
                    values[k * 4 + 3], values[k * 4], values[k * 4 + 1], values[k * 4 + 2]))));
            }
        } else {
            KeyTrack<glm::vec3>& track =
                channel.target_path == "translation" ? found->Translation : found->Scale;
            track.Interpolation = mode;
            track.Times = std::move(times);
            // Translation keys change axes as points do; scale keys are stored as they are.
            const bool translation = &track == &found->Translation;
            for (size_t k = 0; k < track.Times.size(); ++k) {
                const glm::vec3 value(values[k * 3], values[k * 3 + 1], values[k * 3 + 2]);
                track.Values.push_back(translation ? GltfAxes::Point(value) : value);
            }
        }
    }
    return clip;
}

// Assembles the model from the first node that has both a mesh and a skin; further skinned nodes
// are not turned into meshes. The whole node tree goes into the skeleton, including nodes that are
// not joints.
std::shared_ptr<const SkinnedModel> Read(const tinygltf::Model& model) {
    int skinnedNode = -1;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].mesh >= 0 && model.nodes[i].skin >= 0) {
            skinnedNode = static_cast<int>(i);
            break;
        }
    }
    if (skinnedNode < 0) {
        throw Failure{"no skinned mesh"};
    }
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(skinnedNode)];
    // Both indices are known not to be negative from the search above, so the upper bound is
    // enough.
    if (static_cast<size_t>(node.mesh) >= model.meshes.size() ||
        static_cast<size_t>(node.skin) >= model.skins.size()) {
        throw Failure{"node \"" + node.name + "\" names a missing mesh or skin"};
    }
    std::vector<int> order;
    auto skeleton = std::make_shared<Skeleton>(ReadSkeleton(model, order));
    const tinygltf::Skin& skin = model.skins[static_cast<size_t>(node.skin)];
    if (skin.joints.size() > static_cast<size_t>(Skeleton::kMaxJoints)) {
        throw Failure{"skin \"" + skin.name + "\" has " + std::to_string(skin.joints.size()) +
                      " joints, more than " + std::to_string(Skeleton::kMaxJoints)};
    }
    for (int joint : skin.joints) {
        if (joint < 0 || static_cast<size_t>(joint) >= order.size()) {
            throw Failure{"skin \"" + skin.name + "\" names a missing joint node"};
        }
        // The skin names file nodes, while the skeleton wants its own indices. The order of the
        // list is kept, since vertex joints and inverse bind matrices refer to it by position.
        skeleton->Joints.push_back(order[static_cast<size_t>(joint)]);
    }
    if (skin.inverseBindMatrices >= 0) {
        const std::vector<float> m =
            ReadFloats(model, skin.inverseBindMatrices, 16, "inverse bind matrices");
        // Matrix j belongs to joint j, so the two lists must be equally long: 20 joints need 320
        // floats.
        if (m.size() != skin.joints.size() * 16) {
            throw Failure{"skin \"" + skin.name +
                          "\": inverse bind matrices and joints differ in number"};
        }
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            skeleton->InverseBind.push_back(GltfAxes::Matrix(glm::make_mat4(m.data() + j * 16)));
        }
    } else {
        // glTF takes missing inverse bind matrices to be identity.
        skeleton->InverseBind.assign(skin.joints.size(), glm::mat4(1.0f));
    }
    // Runs once the joints and bind matrices are filled in, and before the mesh is checked against
    // the joint count.
    if (const std::string error = skeleton->Validate(); !error.empty()) {
        throw Failure{error};
    }
    auto mesh = std::make_shared<SkinnedMeshData>(
        ReadMesh(model, model.meshes[static_cast<size_t>(node.mesh)]));
    if (mesh->VertexCount() == 0) {
        throw Failure{"the skinned mesh has no vertices"};
    }
    if (const std::string error = mesh->Validate(skeleton->JointCount()); !error.empty()) {
        throw Failure{"mesh \"" + model.meshes[static_cast<size_t>(node.mesh)].name +
                      "\": " + error};
    }
    auto result = std::make_shared<SkinnedModel>();
    // The node's name, not the mesh's. SaveSkinnedModel writes it back on the mesh node, so it
    // survives a save and load.
    result->Name = node.name;
    result->Bones = std::move(skeleton);
    result->Mesh = std::move(mesh);
    for (size_t a = 0; a < model.animations.size(); ++a) {
        // Needs `order` from ReadSkeleton, so that the channels point at the same nodes as the
        // skeleton.
        result->Clips.push_back(ReadClip(model, model.animations[a], a, order));
    }
    return result;
}

}  // namespace

// Returns the model with no error text, or a null model with a message that starts with the path.
// Unreadable files and bad content both come back this way, so callers test the result instead of
// catching a Failure.
SkinnedModelLoad LoadSkinnedModel(const std::string& path) {
    tinygltf::TinyGLTF loader;
    // Pictures are not needed for skinning; keep stb out of the way.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    std::error_code ec;
    // The overload with an error code reports trouble by returning false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {nullptr, path + ": no such file"};
    }
    // The length is tested first because size() - 4 would wrap around on a shorter path.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    if (!ok) {
        // Trims line ends from the parser's message so that the closing bracket follows its text
        // directly.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        return {nullptr,
                path + ": not a readable glTF file" + (error.empty() ? "" : " (" + error + ")")};
    }
    try {
        return {Read(model), {}};
    } catch (const Failure& failure) {
        return {nullptr, path + ": " + failure.Reason};
    } catch (const std::out_of_range&) {
        // Comes from the at() calls in ReadFloats, where a view or buffer index does not exist.
        return {nullptr, path + ": a buffer or view index is out of range"};
    }
}

namespace {

// Appends `bytes` to the one buffer (4-byte aligned) with a view and an accessor for them.
class Writer {
public:
    // Creates buffer 0 at once; Add() relies on it. The model is held by reference and has to
    // outlive the writer.
    explicit Writer(tinygltf::Model& model) : _model(model) { _model.buffers.emplace_back(); }

    template <class T>
    int Add(const std::vector<T>& values, int componentType, int type, int target = 0) {
        std::vector<unsigned char>& data = _model.buffers[0].data;
        // glTF wants data aligned to its component size, and 4 covers every type written here. A
        // buffer of 10 bytes is padded to 12 before the next array starts.
        while (data.size() % 4 != 0) {
            data.push_back(0);
        }
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding, so the view starts at the array's first byte.
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        view.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        data.insert(data.end(), bytes, bytes + view.byteLength);
        _model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(_model.bufferViews.size()) - 1;
        accessor.componentType = componentType;
        accessor.type = type;
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(componentType));
        // Counts elements, not numbers: 24 floats written as VEC3 are 96 bytes, divided by 3 * 4,
        // which gives 8.
        accessor.count = view.byteLength / static_cast<size_t>(components * size);
        _model.accessors.push_back(accessor);
        // The new accessor is the last in the model, which lets callers reach it through
        // accessors.back() to add its bounds.
        return static_cast<int>(_model.accessors.size()) - 1;
    }

private:
    tinygltf::Model& _model;
};

// The Flat overloads lay the components of each element side by side, as glTF accessors store
// them, instead of relying on glm's memory layout.
std::vector<float> Flat(const std::vector<glm::vec2>& v) {
    std::vector<float> out;
    for (const auto& e : v) {
        out.insert(out.end(), {e.x, e.y});
    }
    return out;
}
std::vector<float> Flat(const std::vector<glm::vec3>& v) {
    std::vector<float> out;
    for (const auto& e : v) {
        out.insert(out.end(), {e.x, e.y, e.z});
    }
    return out;
}
std::vector<float> Flat(const std::vector<glm::vec4>& v) {
    std::vector<float> out;
    for (const auto& e : v) {
        out.insert(out.end(), {e.x, e.y, e.z, e.w});
    }
    return out;
}
std::vector<float> Flat(const std::vector<glm::quat>& v) {
    std::vector<float> out;
    for (const auto& e : v) {
        // Written out as x, y, z, w, the order glTF uses and ReadClip expects, whichever order glm
        // keeps in memory.
        out.insert(out.end(), {e.x, e.y, e.z, e.w});
    }
    return out;
}

// This world's values in the file's axes: each conversion is its own inverse.
template <class T, class Convert>
std::vector<T> InFileAxes(const std::vector<T>& values, Convert convert) {
    std::vector<T> out;
    out.reserve(values.size());
    for (const T& v : values) {
        out.push_back(convert(v));
    }
    return out;
}

// Covers the two modes that ReadClip accepts.
std::string InterpolationName(KeyInterpolation mode) {
    return mode == KeyInterpolation::Step ? "STEP" : "LINEAR";
}

}  // namespace

// Writes the skeleton, one mesh with a single primitive, the skin and all clips. `source` must
// have both Bones and Mesh, as they are dereferenced at once. A failed write returns false.
bool SaveSkinnedModel(const SkinnedModel& source, const std::string& path, std::string* error) {
    const Skeleton& skeleton = *source.Bones;
    const SkinnedMeshData& mesh = *source.Mesh;
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "veltra";
    Writer writer(model);

    tinygltf::Scene scene;
    // Nodes are written in skeleton order, so a skeleton index is also the file's node index.
    // Joints, parents and animation channels below use it without a map.
    for (int i = 0; i < skeleton.NodeCount(); ++i) {
        tinygltf::Node node;
        node.name = skeleton.NodeNames[static_cast<size_t>(i)];
        const NodeTransform& rest = skeleton.Rest[static_cast<size_t>(i)];
        const glm::vec3 t = GltfAxes::Point(rest.Translation);
        const glm::quat r = GltfAxes::Rotation(rest.Rotation);
        node.translation = {t.x, t.y, t.z};
        node.rotation = {r.x, r.y, r.z, r.w};
        node.scale = {rest.Scale.x, rest.Scale.y, rest.Scale.z};
        if (skeleton.Parents[static_cast<size_t>(i)] < 0) {
            scene.nodes.push_back(i);
        } else {
            // Works because parents come first: the parent is already in model.nodes when its
            // child is reached.
            model.nodes[static_cast<size_t>(skeleton.Parents[static_cast<size_t>(i)])]
                .children.push_back(i);
        }
        model.nodes.push_back(node);
    }

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    const std::vector<glm::vec3> filePositions = InFileAxes(mesh.Positions, GltfAxes::Point);
    primitive.attributes["POSITION"] =
        writer.Add(Flat(filePositions), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                   TINYGLTF_TARGET_ARRAY_BUFFER);
    {
        // Must follow the POSITION Add() directly, while that accessor is still the last one. glTF
        // requires bounds for positions, and they are measured in the file's axes.
        tinygltf::Accessor& positions = model.accessors.back();
        // Starts from the first vertex rather than the origin: x values from 5 to 7 would
        // otherwise give a range of 0 to 7.
        glm::vec3 lo(filePositions.empty() ? glm::vec3(0.0f) : filePositions[0]);
        glm::vec3 hi = lo;
        for (const glm::vec3& p : filePositions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        positions.minValues = {lo.x, lo.y, lo.z};
        positions.maxValues = {hi.x, hi.y, hi.z};
    }
    primitive.attributes["NORMAL"] =
        writer.Add(Flat(InFileAxes(mesh.Normals, GltfAxes::Direction)),
                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    // Optional arrays are left out of the file when empty, and ReadMesh handles their absence.
    if (!mesh.Tangents.empty()) {
        primitive.attributes["TANGENT"] = writer.Add(
            Flat(InFileAxes(mesh.Tangents, GltfAxes::Tangent)), TINYGLTF_COMPONENT_TYPE_FLOAT,
            TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (!mesh.Uvs.empty()) {
        primitive.attributes["TEXCOORD_0"] =
            writer.Add(Flat(InFileAxes(mesh.Uvs, GltfAxes::Uv)), TINYGLTF_COMPONENT_TYPE_FLOAT,
                       TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (!mesh.Colors.empty()) {
        // Colours have no direction, so they are written without an axis conversion.
        primitive.attributes["COLOR_0"] =
            writer.Add(Flat(mesh.Colors), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                       TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    std::vector<uint16_t> joints;
    for (const glm::ivec4& j : mesh.Joints) {
        for (int k = 0; k < 4; ++k) {
            // A negative joint becomes 0, because casting -1 to 16 bits would give 65535.
            joints.push_back(static_cast<uint16_t>(std::max(j[k], 0)));
        }
    }
    primitive.attributes["JOINTS_0"] = writer.Add(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                  TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["WEIGHTS_0"] =
        writer.Add(Flat(mesh.Weights), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                   TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = writer.Add(mesh.Indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                   TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh gltfMesh;
    gltfMesh.name = source.Name;
    gltfMesh.primitives.push_back(primitive);
    model.meshes.push_back(gltfMesh);

    tinygltf::Skin skin;
    skin.name = source.Name;
    // Copied as they are, since skeleton indices and file node indices agree here.
    skin.joints = skeleton.Joints;
    std::vector<float> inverse;
    for (const glm::mat4& bind : skeleton.InverseBind) {
        // Kept in a local because `p` points into it until the 16 floats are copied.
        const glm::mat4 m = GltfAxes::Matrix(bind);
        const float* p = glm::value_ptr(m);
        inverse.insert(inverse.end(), p, p + 16);
    }
    skin.inverseBindMatrices =
        writer.Add(inverse, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4);
    model.skins.push_back(skin);

    tinygltf::Node meshNode;
    meshNode.name = source.Name;
    meshNode.mesh = 0;
    meshNode.skin = 0;
    // The index is read before the node is added. Putting the mesh node after the skeleton's nodes
    // leaves their indices unchanged, and it becomes a root of the scene.
    scene.nodes.push_back(static_cast<int>(model.nodes.size()));
    model.nodes.push_back(meshNode);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    for (const auto& clip : source.Clips) {
        tinygltf::Animation animation;
        animation.name = clip->Name;
        tinygltf::Value::Object extras;
        // The key ReadClip looks for; without it the setting would be lost on loading.
        extras["looping"] = tinygltf::Value(clip->Looping);
        animation.extras = tinygltf::Value(extras);
        // Adds one sampler and the channel that uses it. Each track gets accessors of its own,
        // even when several share the same key times.
        const auto addChannel = [&](int node, const char* pathName, const std::vector<float>& times,
                                    const std::vector<float>& values, int type,
                                    KeyInterpolation mode) {
            tinygltf::AnimationSampler sampler;
            sampler.input = writer.Add(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR);
            // This reference is good until the next Add(), which may move the accessors, so the
            // bounds are set before the values are written.
            tinygltf::Accessor& input = model.accessors.back();
            // glTF requires bounds on key times. The first and last entries serve as the bounds
            // because times are kept in ascending order.
            input.minValues = {times.empty() ? 0.0 : times.front()};
            input.maxValues = {times.empty() ? 0.0 : times.back()};
            sampler.output = writer.Add(values, TINYGLTF_COMPONENT_TYPE_FLOAT, type);
            sampler.interpolation = InterpolationName(mode);
            animation.samplers.push_back(sampler);
            tinygltf::AnimationChannel channel;
            channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
            channel.target_node = node;
            channel.target_path = pathName;
            animation.channels.push_back(channel);
        };
        for (const NodeChannels& c : clip->Channels) {
            // Tracks without keys are not written, so a node that merely turns gets a rotation
            // channel and nothing else.
            if (!c.Translation.Empty()) {
                addChannel(c.Node, "translation", c.Translation.Times,
                           Flat(InFileAxes(c.Translation.Values, GltfAxes::Point)),
                           TINYGLTF_TYPE_VEC3, c.Translation.Interpolation);
            }
            if (!c.Rotation.Empty()) {
                addChannel(c.Node, "rotation", c.Rotation.Times,
                           Flat(InFileAxes(c.Rotation.Values, GltfAxes::Rotation)),
                           TINYGLTF_TYPE_VEC4, c.Rotation.Interpolation);
            }
            if (!c.Scale.Empty()) {
                addChannel(c.Node, "scale", c.Scale.Times, Flat(c.Scale.Values), TINYGLTF_TYPE_VEC3,
                           c.Scale.Interpolation);
            }
        }
        model.animations.push_back(animation);
    }

    tinygltf::TinyGLTF saver;
    // The flags embed images and buffers in the file, turn pretty printing off and choose JSON
    // over binary, so the result is a single text file with no separate buffer beside it.
    if (!saver.WriteGltfSceneToFile(&model, path, true, true, false, false)) {
        // The caller may pass null when the return value is enough.
        if (error != nullptr) {
            *error = path + ": cannot be written";
        }
        return false;
    }
    return true;
}

}  // namespace Engine
