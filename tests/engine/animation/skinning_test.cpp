// Key sampling, pose matrices and CPU skinning.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/skinned_mesh_data.h"

namespace {
using namespace Engine;

// Checks the animation chain from keys to vertices: tracks are sampled between keys, then a
// two-joint skeleton is posed and a small mesh is skinned with it. A pose becomes global matrices,
// these become joint matrices, and the skinning blends those by weight, so the calls have to come
// in that order. Skeleton and mesh are checked through Validate, which answers with an empty
// string for good data and otherwise with a message naming the fault.
TEST(KeyTrackTest, SamplesByInterpolation) {
    KeyTrack<glm::vec3> track;
    track.Times = {0.5f, 1.0f, 2.0f};
    track.Values = {glm::vec3(1), glm::vec3(3), glm::vec3(7)};
    struct Case {
        KeyInterpolation Mode;
        float Time;
        float Expected;
    };
    for (const Case c :
         {Case{KeyInterpolation::Linear, 0.0f, 1.0f},  // before the first key
          Case{KeyInterpolation::Linear, 0.75f, 2.0f}, Case{KeyInterpolation::Linear, 1.5f, 5.0f},
          Case{KeyInterpolation::Linear, 1.0f, 3.0f},  // on a key
          Case{KeyInterpolation::Linear, 9.0f, 7.0f},  // after the last
          Case{KeyInterpolation::Step, 0.75f, 1.0f}, Case{KeyInterpolation::Step, 1.99f, 3.0f},
          Case{KeyInterpolation::Step, 2.0f, 7.0f}}) {
        track.Interpolation = c.Mode;
        // The keys rise by 4 per second in both spans, so linear at 1.5 gives 3 + 4 x 0.5 = 5.
        // Step holds the last key reached: 3 at 1.99, 7 exactly at 2.
        EXPECT_FLOAT_EQ(track.Sample(c.Time).y, c.Expected)
            << "time " << c.Time << (c.Mode == KeyInterpolation::Step ? " step" : " linear");
    }
}

TEST(KeyTrackTest, RotationsSlerpTheShortWay) {
    KeyTrack<glm::quat> track;
    track.Times = {0.0f, 1.0f};
    const glm::quat a = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    // The same rotation as 350 degrees, written with the opposite sign.
    const glm::quat b = -glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0));
    track.Values = {a, b};
    // The negated key makes the dot product of a and b about -0.985. Unless one sign is flipped,
    // the midpoint comes out turned by 180 degrees instead of none.
    const glm::quat mid = track.Sample(0.5f);
    EXPECT_NEAR(glm::angle(mid), 0.0f, 1e-3f);
}

// Two joints, the second one unit up the first; a clip that bends the second 90 degrees.
Skeleton TwoJoints() {
    Skeleton s;
    s.NodeNames = {"hip", "knee"};
    s.Parents = {-1, 0};
    s.Rest = {NodeTransform{}, NodeTransform{glm::vec3(0, 1, 0)}};
    s.Joints = {0, 1};
    // Undoes the knee's rest position, so in the rest pose both joint matrices are the identity.
    s.InverseBind = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0))};
    return s;
}

TEST(SkinningTest, VerticesFollowTheirWeightedJoints) {
    const Skeleton skeleton = TwoJoints();
    ASSERT_EQ(skeleton.Validate(), "");
    std::vector<NodeTransform> pose = skeleton.Rest;
    pose[1].Rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    std::vector<glm::mat4> global(2), joints(2);
    skeleton.ComputeGlobals(pose, global);
    // Global times inverse bind: for the knee, (0, 2, 0) goes to (0, 1, 0), turns to (-1, 0, 0)
    // and lands at (-1, 1, 0).
    skeleton.ComputeJointMatrices(global, joints);

    SkinnedMeshData mesh;
    mesh.Positions = {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}};
    mesh.Normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh.Tangents = {{0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0, -1}};
    mesh.Joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    mesh.Weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    ASSERT_EQ(mesh.Validate(2), "");
    SkinnedVertices out;
    SkinVertices(mesh, joints, out);
    struct Expect {
        glm::vec3 Position;
        glm::vec3 Normal;
    };
    const Expect expected[] = {
        {{0, 2, 0}, {1, 0, 0}},   // on the hip: stays
        {{-1, 1, 0}, {0, 1, 0}},  // on the knee: turned about (0, 1)
        {{-0.5f, 1.5f, 0}, glm::normalize(glm::vec3(0.5f, 0.5f, 0))},  // half and half
    };
    for (size_t v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(glm::distance(out.Positions[v], expected[v].Position), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(out.Normals[v], expected[v].Normal), 0.0f, 1e-5f);
        // Half of (0, 1, 0) plus half of (-1, 0, 0) has length 0.707, so the blended tangent must
        // be normalized again; w is a sign and passes through unchanged.
        EXPECT_NEAR(glm::length(glm::vec3(out.Tangents[v])), 1.0f, 1e-5f);
        EXPECT_EQ(out.Tangents[v].w, -1.0f);
    }
}

TEST(SkinningTest, ValidationNamesWhatIsWrong) {
    SkinnedMeshData good;
    good.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    good.Normals.assign(3, {0, 0, 1});
    good.Joints.assign(3, {0, 0, 0, 0});
    good.Weights.assign(3, {1, 0, 0, 0});
    good.Indices = {0, 1, 2};
    ASSERT_EQ(good.Validate(1), "");
    struct Case {
        const char* Name;
        void (*Break)(SkinnedMeshData&);
        const char* Message;
    };
    const Case cases[] = {
        {"short normals", [](SkinnedMeshData& m) { m.Normals.pop_back(); },
         "normals, joints or weights do not have one entry per vertex"},
        {"index past end", [](SkinnedMeshData& m) { m.Indices[2] = 3; },
         "index 3 past the last vertex"},
        {"joint out of skin", [](SkinnedMeshData& m) { m.Joints[1].x = 4; },
         "vertex 1 is bound to joint 4 of 1"},
        {"nan weight", [](SkinnedMeshData& m) { m.Weights[2].y = std::nanf(""); },
         "vertex 2 has a weight that is not a number"},
    };
    for (const Case& c : cases) {
        // A fresh copy, so that one case's fault cannot be reported in the next.
        SkinnedMeshData broken = good;
        c.Break(broken);
        EXPECT_EQ(broken.Validate(1), c.Message) << c.Name;
    }
}

TEST(SkeletonTest, ValidationRefusesChildrenBeforeParentsAndTooManyJoints) {
    Skeleton s = TwoJoints();
    s.Parents = {1, -1};
    EXPECT_EQ(s.Validate(), "node 0 comes before its parent");
    s = TwoJoints();
    // One over the limit. The inverse binds grow with the joints, so the count is the fault to be
    // reported.
    s.Joints.assign(65, 0);
    s.InverseBind.assign(65, glm::mat4(1.0f));
    EXPECT_EQ(s.Validate(), "65 joints, more than 64");
}

}  // namespace
