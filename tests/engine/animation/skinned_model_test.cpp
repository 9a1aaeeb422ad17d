// Skinned models through glTF: what is written is read back, and bad files are refused with
// the path and the reason.
#include "engine/animation/skinned_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/runtime.h"
#include "engine/render3d/mesh.h"
#include "engine/render3d/model.h"

namespace {
using namespace Engine;

// Gives each test a folder of its own in the system's temporary directory. TearDown also runs when
// an ASSERT ends a test early, so the files are removed then too.
class SkinnedModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("veltra_skinned_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed back.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

// Two joints in a chain, a triangle bound to them, one linear and one stepped channel.
SkinnedModel SmallModel() {
    auto skeleton = std::make_shared<Skeleton>();
    skeleton->NodeNames = {"root", "arm"};
    skeleton->Parents = {-1, 0};
    // The arm's place is relative to its parent: the root is at (0, 1, 0), so the arm stands at
    // (0.5, 1, 0) in model space. The bind matrices below are the inverses of these two places and
    // must change with them.
    skeleton->Rest = {NodeTransform{{0, 1, 0}}, NodeTransform{{0.5f, 0, 0}}};
    skeleton->Joints = {0, 1};
    skeleton->InverseBind = {glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0)),
                             glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -1, 0))};
    auto mesh = std::make_shared<SkinnedMeshData>();
    mesh->Positions = {{0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
    mesh->Normals.assign(3, {0, 0, 1});
    mesh->Tangents.assign(3, {1, 0, 0, 1});
    mesh->Uvs = {{0, 0}, {1, 0}, {0, 1}};
    mesh->Colors.assign(3, {1, 0.5f, 0.25f, 1});
    mesh->Indices = {0, 1, 2};
    // Each vertex has four joint slots, and a slot with weight 0 adds nothing. The third vertex is
    // shared, a quarter to the root and three quarters to the arm, and the weights of each vertex
    // add up to 1.
    mesh->Joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    mesh->Weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.25f, 0.75f, 0, 0}};
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = "Wave";
    clip->Length = 2.0f;
    clip->Looping = false;
    // Only the arm moves. It turns by 1 radian about z over the two seconds, while its x jumps
    // from 0.5 to 0.7 at one second. The two channels have different key times and interpolation,
    // so mixing them up on the way through a file would show.
    NodeChannels arm;
    arm.Node = 1;
    arm.Rotation.Times = {0.0f, 2.0f};
    arm.Rotation.Values = {glm::quat(1, 0, 0, 0), glm::angleAxis(1.0f, glm::vec3(0, 0, 1))};
    arm.Translation.Interpolation = KeyInterpolation::Step;
    arm.Translation.Times = {0.0f, 1.0f};
    arm.Translation.Values = {{0.5f, 0, 0}, {0.7f, 0, 0}};
    clip->Channels.push_back(arm);
    SkinnedModel model;
    model.Name = "Small";
    model.Bones = skeleton;
    model.Mesh = mesh;
    model.Clips = {clip};
    return model;
}

// Saves the small model and compares what the loader gives back part by part. The arrays are
// compared without tolerance, so the numbers must come through the file unchanged.
TEST_F(SkinnedModelTest, WhatIsWrittenIsReadBack) {
    const SkinnedModel model = SmallModel();
    std::string error;
    const std::string path = (dir / "small.gltf").string();
    ASSERT_TRUE(SaveSkinnedModel(model, path, &error)) << error;
    const SkinnedModelLoad load = LoadSkinnedModel(path);
    ASSERT_TRUE(load.Model) << load.Error;
    const SkinnedModel& back = *load.Model;
    EXPECT_EQ(back.Name, "Small");
    // The mesh's own node comes after the bones.
    EXPECT_EQ(back.Bones->NodeNames, (std::vector<std::string>{"root", "arm", "Small"}));
    // The added mesh node has no parent. It is not a joint either, so the joint list still names
    // only the two bones.
    EXPECT_EQ(back.Bones->Parents, (std::vector<int>{-1, 0, -1}));
    EXPECT_EQ(back.Bones->Joints, model.Bones->Joints);
    EXPECT_EQ(back.Bones->InverseBind, model.Bones->InverseBind);
    EXPECT_EQ(back.Bones->Rest[1].Translation, model.Bones->Rest[1].Translation);
    EXPECT_EQ(back.Mesh->Positions, model.Mesh->Positions);
    EXPECT_EQ(back.Mesh->Normals, model.Mesh->Normals);
    EXPECT_EQ(back.Mesh->Tangents, model.Mesh->Tangents);
    EXPECT_EQ(back.Mesh->Uvs, model.Mesh->Uvs);
    EXPECT_EQ(back.Mesh->Colors, model.Mesh->Colors);
    EXPECT_EQ(back.Mesh->Indices, model.Mesh->Indices);
    EXPECT_EQ(back.Mesh->Joints, model.Mesh->Joints);
    EXPECT_EQ(back.Mesh->Weights, model.Mesh->Weights);
    ASSERT_EQ(back.Clips.size(), 1u);
    const AnimationClip& clip = *back.Clips[0];
    EXPECT_EQ(clip.Name, "Wave");
    EXPECT_FALSE(clip.Looping);
    EXPECT_FLOAT_EQ(clip.Length, 2.0f);
    // Sampling starts from the rest pose, because the clip has a channel for the arm only and the
    // other nodes need values of their own.
    std::vector<NodeTransform> pose = back.Bones->Rest;
    // At 1.5 s the rotation is three quarters of the way from 0 to 1 radian, which is 0.75. The
    // stepped translation is past its key at 1 s and holds 0.7.
    clip.Sample(1.5f, pose);
    EXPECT_FLOAT_EQ(pose[1].Translation.x, 0.7f);             // stepped
    EXPECT_NEAR(glm::angle(pose[1].Rotation), 0.75f, 1e-5f);  // linear
}

// A file reads into the same world whichever loader reads it: the static model's mesh and node
// placement equal the skinned model's, and both equal what was written. The rest pose is turned
// and placed off every axis, so a conversion left out of a channel, of the bind matrices or of
// the clip's keys shows.
TEST_F(SkinnedModelTest, ReadsTheFilesAxesAsTheStaticLoaderDoes) {
    SkinnedModel model = SmallModel();
    auto skeleton = std::make_shared<Skeleton>(*model.Bones);
    skeleton->Rest[0] = {{0.25f, 1.0f, -0.5f},
                         glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 3)))};
    skeleton->Rest[1] = {{0.5f, 0.125f, 0.75f},
                         glm::angleAxis(-0.4f, glm::normalize(glm::vec3(3, -1, 2)))};
    // ComputeGlobals fills a list that the caller has already sized, one matrix for each node.
    std::vector<glm::mat4> global(2);
    skeleton->ComputeGlobals(skeleton->Rest, global);
    // The rest pose has changed, so the bind matrices are worked out again as its inverses. With
    // the old ones the skinned vertices at the end would no longer land on the written positions.
    skeleton->InverseBind = {glm::inverse(global[0]), glm::inverse(global[1])};
    auto mesh = std::make_shared<SkinnedMeshData>(*model.Mesh);
    mesh->Positions = {{0.5f, 1, 0.25f}, {1, 1.5f, 0}, {0, 2, -0.5f}};
    // The normals have length 1 and each stands at a right angle to its tangent: for the first
    // vertex, 0.6 * 0.8 - 0.8 * 0.6 = 0. One tangent has -1 as its fourth number, so a lost or
    // flipped sign shows.
    mesh->Normals = {{0.6f, 0, 0.8f}, {0, 0.6f, 0.8f}, {0.8f, 0.6f, 0}};
    mesh->Tangents = {{0.8f, 0, -0.6f, 1}, {1, 0, 0, -1}, {0, 0, 1, 1}};
    mesh->Uvs = {{0.25f, 0.125f}, {1, 0.5f}, {0, 0.75f}};
    model.Bones = skeleton;
    model.Mesh = mesh;
    auto clip = std::make_shared<AnimationClip>(*model.Clips[0]);
    // The first keys are set to the arm's new rest, so that sampling the clip at 0 gives the rest
    // pose again. The later keys stay as they were, since the test doesn't sample them.
    clip->Channels[0].Translation.Values[0] = skeleton->Rest[1].Translation;
    clip->Channels[0].Rotation.Values[0] = skeleton->Rest[1].Rotation;
    model.Clips = {clip};
    const std::string path = (dir / "turned.gltf").string();
    ASSERT_TRUE(SaveSkinnedModel(model, path, nullptr));

    const SkinnedModelLoad skinned = LoadSkinnedModel(path);
    ASSERT_TRUE(skinned.Model) << skinned.Error;
    // A Runtime is alive while the static model is loaded. The skinned loader above has already
    // done its work without one.
    const Runtime runtime;
    std::string error;
    const std::shared_ptr<Model> still = Model::Load(path, &error);
    ASSERT_NE(still, nullptr) << error;
    ASSERT_EQ(still->Meshes.size(), 1u);
    const Mesh& drawn = *still->Meshes[0].Geometry;
    const SkinnedMeshData& read = *skinned.Model->Mesh;
    // Compares component by component. The tolerance is built in the type of the difference, so
    // the same lambda takes vectors of two and of three numbers.
    const auto near = [](const auto& a, const auto& b) {
        return glm::all(glm::lessThan(glm::abs(a - b), decltype(a - b)(1e-5f)));
    };
    for (size_t v = 0; v < 3; ++v) {
        // The two loaders must agree to the last bit. The comparison with the written mesh catches
        // the case where both make the same mistake.
        EXPECT_EQ(read.Positions[v], drawn.Positions[v]) << v;
        EXPECT_EQ(read.Positions[v], mesh->Positions[v]) << v;
        EXPECT_EQ(read.Normals[v], drawn.Normals[v]) << v;
        EXPECT_EQ(read.Tangents[v], drawn.Tangents[v]) << v;
        EXPECT_EQ(read.Uvs[v], drawn.Uvs[v]) << v;
        EXPECT_TRUE(near(read.Uvs[v], mesh->Uvs[v])) << v;
    }
    const Skeleton& bones = *skinned.Model->Bones;
    for (const char* name : {"root", "arm"}) {
        // Nodes are matched by name, so the test doesn't depend on both loaders keeping them in
        // the same order.
        const int node = bones.FindNode(name);
        // Must stop the test here, because a negative index cast to size_t below would read far
        // outside the list.
        ASSERT_GE(node, 0) << name;
        const auto placed = std::find_if(still->Nodes.begin(), still->Nodes.end(),
                                         [&](const Model::Node& n) { return n.Name == name; });
        ASSERT_NE(placed, still->Nodes.end()) << name;
        const NodeTransform& rest = bones.Rest[static_cast<size_t>(node)];
        EXPECT_TRUE(near(rest.Translation, placed->Position)) << name;
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. A result of 1 means both are turned alike.
        EXPECT_NEAR(std::abs(glm::dot(rest.Rotation, placed->Rotation)), 1.0f, 1e-5f) << name;
    }
    // The bind matrices undo the rest pose, and the clip's first keys are the arm's rest.
    std::vector<NodeTransform> pose = bones.Rest;
    skinned.Model->Clips[0]->Sample(0.0f, pose);
    // There are more nodes than joints, as the mesh's own node is counted too, so the two matrix
    // lists are sized separately.
    std::vector<glm::mat4> posed(static_cast<size_t>(bones.NodeCount()));
    bones.ComputeGlobals(pose, posed);
    std::vector<glm::mat4> joints(static_cast<size_t>(bones.JointCount()));
    bones.ComputeJointMatrices(posed, joints);
    SkinnedVertices out;
    // In the rest pose each joint's global matrix meets its own inverse and gives the identity.
    // The vertices must therefore come out where they were written, including the third one, which
    // blends both joints.
    SkinVertices(read, joints, out);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_TRUE(near(out.Positions[v], mesh->Positions[v])) << v;
    }
}

TEST_F(SkinnedModelTest, BadFilesAreRefusedWithThePathAndTheReason) {
    // A minimal glTF around `body`, with one buffer holding what `data` says (base64).
    const auto gltf = [](const std::string& body) {
        return R"({"asset": {"version": "2.0"}, )" + body + "}";
    };
    // Saving a mesh without vertices succeeds, and it is the loader that has to refuse it.
    SkinnedModel empty = SmallModel();
    auto emptyMesh = std::make_shared<SkinnedMeshData>();
    empty.Mesh = emptyMesh;
    const std::string emptyPath = (dir / "empty.gltf").string();
    ASSERT_TRUE(SaveSkinnedModel(empty, emptyPath, nullptr));

    SkinnedModel many = SmallModel();
    auto bones = std::make_shared<Skeleton>(*many.Bones);
    // Adds joints 2 to 64 to the two already there, which makes 65, one more than the loader
    // takes. Names, parents, rest poses, joints and bind matrices must grow together, as they are
    // matched by index.
    for (int i = 2; i < 65; ++i) {
        bones->NodeNames.push_back("j" + std::to_string(i));
        bones->Parents.push_back(0);
        bones->Rest.emplace_back();
        bones->Joints.push_back(i);
        bones->InverseBind.emplace_back(1.0f);
    }
    many.Bones = bones;
    const std::string manyPath = (dir / "many.gltf").string();
    ASSERT_TRUE(SaveSkinnedModel(many, manyPath, nullptr));

    struct Case {
        std::string Path;
        std::string Reason;
    };
    const Case cases[] = {
        {(dir / "missing.gltf").string(), "no such file"},
        {Write("text.gltf", "not json at all"), "not a readable glTF file"},
        {Write("plain.gltf", gltf(R"("nodes": [{"name": "box"}], "scenes": [{"nodes": [0]}])")),
         "no skinned mesh"},
        {emptyPath, "the skinned mesh has no vertices"},
        {manyPath, "65 joints, more than 64"},
    };
    // A refused file gives no model and an error text. The cases go from no file, through text
    // that isn't glTF and a valid file without a skin, to skinned files with too little or too
    // much in them.
    for (const Case& c : cases) {
        const SkinnedModelLoad load = LoadSkinnedModel(c.Path);
        EXPECT_FALSE(load.Model) << c.Path;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the path and a colon.
        EXPECT_EQ(load.Error.rfind(c.Path + ": ", 0), 0u) << load.Error;
        EXPECT_NE(load.Error.find(c.Reason), std::string::npos) << load.Error;
    }
}

// The saver is used to get a valid file with a stepped channel, and its text is then edited. If
// "STEP" were not in the file, nothing would be replaced, the load would succeed and the test
// would fail.
TEST_F(SkinnedModelTest, CubicSplineKeysAreRefusedByClip) {
    const std::string path = (dir / "cubic.gltf").string();
    ASSERT_TRUE(SaveSkinnedModel(SmallModel(), path, nullptr));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search starts from the beginning each time and still ends, because the new word doesn't
    // contain "STEP" in quotes. The 6 is the length of the old word with both its quotes.
    for (size_t at = text.find("\"STEP\""); at != std::string::npos; at = text.find("\"STEP\"")) {
        text.replace(at, 6, "\"CUBICSPLINE\"");
    }
    const SkinnedModelLoad load = LoadSkinnedModel(Write("cubic2.gltf", text));
    EXPECT_FALSE(load.Model);
    EXPECT_NE(load.Error.find("animation \"Wave\": CUBICSPLINE keys are not supported"),
              std::string::npos)
        << load.Error;
}

}  // namespace
