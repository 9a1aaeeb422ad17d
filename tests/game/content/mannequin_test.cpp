// The generated mannequin: its size, joints and clips, seamless loops, and one model per detail.
#include "tools/mannequin/mannequin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render3d/mesh.h"

namespace {
using namespace Veltra::Tools;

// Builds the generated mannequin at Full and Crowd detail, and the face images, and checks the
// resulting data directly, with no runtime running. Three tests work on what MakeMannequin
// returns: its counts and names, the winding of its triangles and the motion of its clips.
// WindingSides is run on the engine's own sphere as well as on the mannequin, so that the sphere
// decides which sign means outward. The last test compares the images from MakeFace pixel by
// pixel. Each test makes its own data, so they can run in any order.
TEST(MannequinTest, HasTheSizesJointsAndClipsTheGameExpects) {
    struct Case {
        MannequinDetail Detail;
        size_t MinVertices;
        size_t MaxVertices;
    };
    for (const Case c :
         {Case{MannequinDetail::Full, 1700, 2300}, Case{MannequinDetail::Crowd, 400, 600}}) {
        const Engine::SkinnedModel model = MakeMannequin(c.Detail);
        SCOPED_TRACE(model.Name);
        EXPECT_GE(model.Mesh->VertexCount(), c.MinVertices);
        EXPECT_LE(model.Mesh->VertexCount(), c.MaxVertices);
        EXPECT_EQ(model.Bones->JointCount(), 15);
        EXPECT_EQ(model.Bones->Validate(), "");
        EXPECT_EQ(model.Mesh->Validate(model.Bones->JointCount()), "");
        // Must stop the test on a mismatch: the loop below indexes kMannequinClips by the model's
        // clip count and would read past its end.
        ASSERT_EQ(model.Clips.size(), std::size(kMannequinClips));
        for (size_t i = 0; i < model.Clips.size(); ++i) {
            EXPECT_EQ(model.Clips[i]->Name, kMannequinClips[i]);
            EXPECT_GT(model.Clips[i]->Length, 0.3f) << kMannequinClips[i];
        }
    }
}

// Each triangle's turn against its vertices' normals: +1 where the cross product of its edges
// points along them, -1 against, 0 for a degenerate one.
std::vector<int> WindingSides(const std::vector<glm::vec3>& positions,
                              const std::vector<glm::vec3>& normals,
                              const std::vector<uint32_t>& indices) {
    std::vector<int> sides;
    // Adding to t, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round; an incomplete last triple is left out.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = positions[indices[t]];
        const glm::vec3 face =
            glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        // Only the sign matters, so nothing is normalised. For (0,0,0), (1,0,0), (0,1,0) with
        // normals along +z the cross product is (0,0,1) and the dot product 3, giving 1; with the
        // last two corners swapped it is -3, giving -1.
        const float along =
            glm::dot(face, normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]]);
        sides.push_back(along > 0.0f ? 1 : along < 0.0f ? -1 : 0);
    }
    return sides;
}

// Wound the other way, the outside is culled and the inside of the far side drawn: lit from
// behind, a character showed only its ambient colour, near black.
TEST(MannequinTest, EveryTriangleFacesOutwardAsTheEnginesOwnMeshesDo) {
    const auto sphere = Engine::Mesh::Sphere();
    const std::vector<int> engineSides =
        WindingSides(sphere->Positions, sphere->Normals, sphere->Indices);
    const auto turned = std::find_if(engineSides.begin(), engineSides.end(),
                                     [](int side) { return side != 0; });  // not at a pole
    ASSERT_NE(turned, engineSides.end());
    // Whichever sign the sphere has counts as the front, so the test assumes no winding convention
    // of its own.
    const int front = *turned;
    for (const MannequinDetail detail : {MannequinDetail::Full, MannequinDetail::Crowd}) {
        const Engine::SkinnedModel model = MakeMannequin(detail);
        const Engine::SkinnedMeshData& mesh = *model.Mesh;
        const std::vector<int> sides = WindingSides(mesh.Positions, mesh.Normals, mesh.Indices);
        size_t wrong = 0;
        for (const int side : sides) {
            // A degenerate triangle has side 0, which never equals front, so it counts as wrong
            // too.
            wrong += side != front ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << model.Name << ": of " << sides.size() << " triangles";
    }
}

TEST(MannequinTest, LoopingClipsEndWhereTheyBeginAndTheOthersDoNot) {
    const Engine::SkinnedModel model = MakeMannequin(MannequinDetail::Crowd);
    const Engine::Skeleton& bones = *model.Bones;
    // Boils a pose down to one point, the sum of two limb positions in model space. Each call
    // starts from a fresh copy of the rest pose, so no sample carries over into the next.
    const auto hands = [&](const Engine::AnimationClip& clip, float t) {
        std::vector<Engine::NodeTransform> local = bones.Rest;
        clip.Sample(t, local);
        std::vector<glm::mat4> global(local.size());
        bones.ComputeGlobals(local, global);
        return glm::vec3(global[static_cast<size_t>(bones.FindNode("LowerArm.L"))][3]) +
               glm::vec3(global[static_cast<size_t>(bones.FindNode("Foot.R"))][3]);
    };
    const std::set<std::string> oneShot = {"Sweep Fall", "Rejected", "Hit Reaction Run",
                                           "Hit Reaction Idle", "Hit On Side Of Body"};
    for (const auto& clip : model.Clips) {
        SCOPED_TRACE(clip->Name);
        // A clip not listed above is expected to loop, so a new one that plays once has to be
        // added to the set.
        EXPECT_EQ(clip->Looping, !oneShot.contains(clip->Name));
        const float jump = glm::distance(hands(*clip, 0.0f), hands(*clip, clip->Length));
        if (clip->Looping) {
            EXPECT_LT(jump, 1e-3f);
        }
        // Every clip moves the figure along the way (breathing by about a centimetre).
        float most = 0.0f;
        for (float t = 0.0f; t < clip->Length; t += 0.05f) {
            most = std::max(most, glm::distance(hands(*clip, 0.0f), hands(*clip, t)));
        }
        EXPECT_GT(most, 0.005f);
    }
}

TEST(MannequinTest, FacesDifferByExpression) {
    std::vector<std::vector<Engine::Rgba8>> faces;
    for (int e = 0; e < 4; ++e) {
        const Engine::Image face = MakeFace(e);
        // Copies the pixels out, because the image ends with this pass while the faces are
        // compared after the loop.
        faces.emplace_back(face.Data(), face.Data() + face.Width() * face.Height());
        size_t inked = 0;
        for (const Engine::Rgba8& px : faces.back()) {
            inked += px.a != 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 40u) << kFaceNames[e];
    }
    for (int a = 0; a < 4; ++a) {
        // Starting at a + 1 compares each pair once: 3 + 2 + 1 = 6 comparisons.
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_NE(faces[static_cast<size_t>(a)], faces[static_cast<size_t>(b)])
                << kFaceNames[a] << " " << kFaceNames[b];
        }
    }
}

}  // namespace
