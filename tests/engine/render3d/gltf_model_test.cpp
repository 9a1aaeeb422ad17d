// Model::Load: a small glTF read into this world's axes, placed in a scene; files with a missing
// or out-of-range part refused with the path and the member at fault.
#include "engine/render3d/model.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/mesh_renderer.h"

namespace {
using namespace Engine;
using nlohmann::json;

// Three bytes make 24 bits, cut into four 6-bit characters; SmallModel needs this to carry its
// buffer inside the JSON. A last group short of three bytes is filled with zero bits and marked
// with '=': one byte 0 gives "AA==", and no bytes give an empty string.
std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The brackets round each ?: are needed, since | binds tighter than ?: and would otherwise
        // join the first byte to the condition.
        const uint32_t n = (uint32_t(bytes[i]) << 16) |
                           (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        // The third character holds bits of the second and third bytes, the fourth of the third
        // alone, so each turns into '=' by its own test.
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// Copies the values as they lie in memory, so T must be trivially copyable and the host
// little-endian, the byte order glTF prescribes.
template <class T>
void Append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
    // The old size is the offset of the new values. Only the offset is kept, as resize may move
    // the storage; data() is asked for afterwards.
    const size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

// One mesh of two primitives: a triangle with normals and uvs (material 0), and a triangle with
// positions only (material 1); a root node with the mesh and a child node moved and turned.
json SmallModel() {
    // The order of the Append calls fixes the offsets that the buffer views below repeat by hand:
    // 36 + 36 + 24 + 8 + 36 = 140 bytes. A change to one block moves all that follow it.
    std::vector<unsigned char> bytes;
    Append(bytes, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});  // 0: positions, 36 bytes
    Append(bytes, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1});  // 36: normals (+z)
    Append(bytes, std::vector<float>{0, 0, 1, 0, 0, 1});           // 72: uvs, 24 bytes
    // The fourth index only fills 6 bytes up to 8, so that the floats after it start at 104, a
    // multiple of 4; the view and the accessor leave it out.
    Append(bytes, std::vector<uint16_t>{0, 1, 2, 0});              // 96: indices (+ padding)
    Append(bytes, std::vector<float>{0, 0, 2, 1, 0, 2, 0, 1, 2});  // 104: positions
    const auto view = [](size_t offset, size_t length) {
        return json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    };
    // In nlohmann's brace lists, a list made up only of pairs that begin with a string becomes an
    // object, other lists an array; json::array forces an array where that matters. Accessor i
    // reads buffer view i, which the bad-file cases below build on.
    return json{
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", {0}}}})},
        {"nodes", json::array({{{"name", "Base"}, {"mesh", 0}, {"children", {1}}},
                               {{"name", "Top"},
                                {"translation", {1.0, 2.0, 3.0}},
                                {"rotation", {0.0, 0.7071068, 0.0, 0.7071068}}}})},
        {"meshes",
         json::array(
             {{{"name", "Shape"},
               {"primitives",
                json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                              {"indices", 3},
                              {"material", 0}},
                             {{"attributes", {{"POSITION", 4}}}, {"material", 1}}})}}})},
        {"materials",
         json::array({{{"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.0, 0.0, 1.0}}}}},
                      {{"pbrMetallicRoughness", {{"baseColorFactor", {0.0, 0.5, 1.0, 0.5}}}}}})},
        {"accessors",
         json::array(
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 3},
               {"type", "VEC3"},
               {"min", {0, 0, 0}},
               {"max", {1, 1, 0}}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}},
              {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
              {{"bufferView", 4}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}})},
        {"bufferViews",
         json::array({view(0, 36), view(36, 36), view(72, 24), view(96, 6), view(104, 36)})},
        {"buffers",
         json::array({{{"byteLength", bytes.size()},
                       {"uri", "data:application/octet-stream;base64," + Base64(bytes)}}})},
    };
}

// Load takes a path, so each test writes its model to a real file in a folder of its own, which
// goes when the test ends.
class GltfModelTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too; remove_all does not mind a folder that was never made.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the full path, which the tests also look for at the front of error messages. An
    // existing file of that name is overwritten.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the caller loads it.
        std::ofstream(path) << text;
        return path;
    }
    Runtime runtime;
    // The process id keeps test runs going on at the same time out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("veltra_gltf_test_" + std::to_string(::getpid()));
};

TEST_F(GltfModelTest, AModelIsReadIntoThisWorldsAxesAndPlacedWithItsHierarchy) {
    std::string error;
    const auto model = Model::Load(Write("small.gltf", SmallModel().dump()), &error);
    ASSERT_NE(model, nullptr) << error;
    // Nothing in the JSON says "small": the name is the file's, without its extension.
    EXPECT_EQ(model->Name, "small");
    ASSERT_EQ(model->Nodes.size(), 2u);
    EXPECT_EQ(model->Nodes[1].Name, "Top");
    // The file lists children on the parent; the model holds the parent's index on the child.
    EXPECT_EQ(model->Nodes[1].Parent, 0);
    EXPECT_EQ(model->Roots, std::vector<int>{0});
    // Mirrored in x.
    EXPECT_EQ(model->Nodes[1].Position, glm::vec3(-1.0f, 2.0f, 3.0f));
    const glm::vec3 turned = model->Nodes[1].Rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    // glTF's 90 degrees about y takes +x to -z; mirrored, -x goes to -z, so +x goes to +z.
    EXPECT_NEAR(turned.z, 1.0f, 1e-5f);

    ASSERT_EQ(model->Meshes.size(), 1u);
    const Mesh& mesh = *model->Meshes[0].Geometry;
    ASSERT_EQ(mesh.SubMeshes.size(), 2u);
    EXPECT_EQ(model->Meshes[0].Materials, (std::vector<int>{0, 1}));
    // Both primitives share one set of vertex arrays, three vertices each, so vertex 4 is the
    // second primitive's vertex 1: (1, 0, 2) in the file, (-1, 0, 2) here.
    ASSERT_EQ(mesh.Positions.size(), 6u);
    EXPECT_EQ(mesh.Positions[1], glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.Positions[4], glm::vec3(-1.0f, 0.0f, 2.0f));
    // The triangle faces the way its normal says (counter-clockwise seen from the front).
    EXPECT_EQ((std::vector<uint32_t>(mesh.Indices.begin(), mesh.Indices.begin() + 3)),
              (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.SubMeshes[1].FirstIndex, 3u);
    EXPECT_EQ(mesh.Indices[3], 3u);  // the second primitive's vertices follow the first's
    const glm::vec3 a = mesh.Positions[mesh.Indices[0]], b = mesh.Positions[mesh.Indices[1]],
                    c = mesh.Positions[mesh.Indices[2]];
    // Mirroring turns the winding round while the indices keep their order, so c comes before b in
    // the product. With a = (0, 0, 0), b = (-1, 0, 0) and c = (0, 1, 0) it is (0, 0, 1), along the
    // normal.
    EXPECT_GT(glm::dot(glm::cross(c - a, b - a), mesh.Normals[0]), 0.0f);
    // Uvs from the lower left; normals of the primitive without them computed, those given
    // kept; tangents computed as none were given.
    ASSERT_EQ(mesh.Uvs.size(), 6u);
    ASSERT_EQ(mesh.Normals.size(), 6u);
    EXPECT_EQ(mesh.Tangents.size(), 6u);
    // v becomes 1 - v: the file's (0, 1) reads as (0, 0), and its (0, 0) as (0, 1).
    EXPECT_EQ(mesh.Uvs[2], glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(mesh.Uvs[0], glm::vec2(0.0f, 1.0f));
    EXPECT_NEAR(mesh.Normals[4].z, 1.0f, 1e-5f);
    // Negating x = 0 may give -0.0, which compares equal to 0.0, so the check holds for either
    // sign.
    EXPECT_EQ(mesh.Normals[0], glm::vec3(-0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(mesh.Validate().empty()) << mesh.Validate();

    ASSERT_EQ(model->Materials.size(), 2u);
    EXPECT_EQ(model->Materials[1]->MainColor().a, 0.5f);

    // Instantiate puts an object of its own above the model's root nodes, so Base is its child and
    // Top its grandchild.
    GameObject& placed = model->Instantiate();
    ASSERT_EQ(placed.GetTransform().ChildCount(), 1);
    Transform& base = placed.GetTransform().GetChild(0);
    EXPECT_EQ(base.GetGameObject().Name(), "Base");
    const auto* renderer = base.GetGameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterials().size(), 2u);
    // Compares pointers: the renderer shares the model's material and has no copy.
    EXPECT_EQ(renderer->SharedMaterials()[0], model->Materials[0]);
    ASSERT_EQ(base.ChildCount(), 1);
    EXPECT_EQ(base.GetChild(0).LocalPosition(), glm::vec3(-1.0f, 2.0f, 3.0f));
}

TEST_F(GltfModelTest, ABadFileIsRefusedWithItsPathAndTheMemberAtFault) {
    const struct {
        const char* name;
        std::function<void(json&)> spoil;
        // Only a part of the message, so a case can stop before a number it does not pin, such as
        // the buffer's size.
        const char* expected;
    } cases[] = {
        {"an index past the vertices",
         [](json& m) {
             // The positions' bytes read as indices: 0, then the high half of 1.0f.
             m["accessors"][3]["bufferView"] = 0;
             // Byte 12 is the x of vertex 1, 1.0f or 0x3F800000. Read as 16-bit indices, low half
             // first, it gives 0 and then 0x3F80 = 16256, so index 1 is the first one refused.
             m["accessors"][3]["byteOffset"] = 12;
         },
         "meshes[0].primitives[0].indices: index 1 is 16256, past the last of 3 vertices"},
        {"an indices accessor out of range",
         [](json& m) { m["meshes"][0]["primitives"][0]["indices"] = 9; },
         "meshes[0].primitives[0].indices: accessor 9 is out of range (there are 5)"},
        {"an attribute accessor out of range",
         [](json& m) { m["meshes"][0]["primitives"][1]["attributes"]["POSITION"] = 7; },
         "meshes[0].primitives[1].attributes.POSITION: accessor 7 is out of range"},
        {"a buffer view out of range", [](json& m) { m["accessors"][2]["bufferView"] = 12; },
         "accessors[2].bufferView: buffer view 12 is out of range (there are 5)"},
        {"an accessor running past its view", [](json& m) { m["accessors"][0]["count"] = 4; },
         "accessors[0]: 4 elements from byte 0 run past the buffer view's 36 bytes"},
        {"a buffer view running past the buffer",
         [](json& m) { m["bufferViews"][4]["byteLength"] = 400; },
         "bufferViews[4]: bytes 104 to 504 run past the buffer's"},
        {"a node's mesh out of range", [](json& m) { m["nodes"][1]["mesh"] = 3; },
         "nodes[1].mesh: mesh 3 is out of range (there are 1)"},
        {"a material out of range",
         [](json& m) { m["meshes"][0]["primitives"][1]["material"] = 2; },
         "meshes[0].primitives[1].material: material 2 is out of range (there are 2)"},
        {"a child out of range", [](json& m) { m["nodes"][0]["children"] = {4}; },
         "nodes[0].children[0]: node 4 is out of range (there are 2)"},
        {"a node with two parents",
         [](json& m) {
             // Both entries belong to node 0: being listed a second time is enough to count as a
             // second parent.
             m["nodes"][0]["children"] = {1, 1};
         },
         "nodes[0].children[1]: node 1 has two parents"},
        {"nodes that are each other's parent", [](json& m) { m["nodes"][1]["children"] = {0}; },
         "its parents form a loop"},
        {"normals for fewer vertices",
         [](json& m) { m["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 2; },
         "meshes[0].primitives[0].attributes.NORMAL: expected 3 floats per element"},
    };
    for (const auto& c : cases) {
        // A new model for each case, so that one case's damage does not reach the next.
        json m = SmallModel();
        c.spoil(m);
        const std::string path = Write("bad.gltf", m.dump());
        std::string error;
        EXPECT_EQ(Model::Load(path, &error), nullptr) << c.name;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(GltfModelTest, AMissingOrTruncatedFileIsRefused) {
    std::string error;
    // Write has not run yet in this test, so the folder is missing as well as the file.
    const std::string missing = (dir / "nowhere.gltf").string();
    EXPECT_EQ(Model::Load(missing, &error), nullptr);
    EXPECT_EQ(error, missing + ": no such file");
    const std::string text = SmallModel().dump();
    // Half the text leaves the outermost object unclosed, so it cannot parse as JSON.
    const std::string cut = Write("cut.gltf", text.substr(0, text.size() / 2));
    EXPECT_EQ(Model::Load(cut, &error), nullptr);
    // The same string serves all three loads, so finding this file's path at its start shows that
    // the earlier message was replaced.
    EXPECT_EQ(error.rfind(cut + ": ", 0), 0u) << error;
    // The 2 is the length of ": "; a longer message means some reason follows the path. Its
    // wording is left open.
    EXPECT_GT(error.size(), cut.size() + 2) << error;
    // A file of no bytes, under the extension of glTF's binary form, lacks even the header.
    const std::string empty = Write("empty.glb", "");
    EXPECT_EQ(Model::Load(empty, &error), nullptr);
    EXPECT_EQ(error.rfind(empty + ": ", 0), 0u) << error;
}

}  // namespace
