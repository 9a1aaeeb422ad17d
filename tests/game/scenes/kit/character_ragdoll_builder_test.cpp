// The mannequin's ragdoll: a body per main bone jointed to its parent, kinematic while the
// animator is in charge; taking over from the animated pose, the mesh posed by the bodies, and
// elbows and knees that bend one way only.
#include "game/scenes/kit/character_ragdoll_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "game/components/kit/character_components.h"
#include "game/systems/kit/es_character_ragdoll.h"
#include "tools/mannequin/mannequin.h"

namespace {
using namespace Engine;
using Veltra::Components::CCharacterRagdoll;

// Puts the mannequin under an animator, has BuildCharacterRagdoll make its physics bodies, and
// checks them from their parked start to the fall. The fixture holds the runtime, the captured log
// and one model that a test's characters share; Character assembles a character, while Bone and
// NodeInWorld read back the bodies and the drawn nodes. The bodies begin kinematic. The falling
// test releases them together through ActiveRagdoll, the hinge test releases single limbs by hand,
// and both then advance the simulation with RunFrames.
constexpr int kBoneLayer = 4;

// The test framework makes a new fixture for each test, so the runtime, the log and the model
// start afresh. The members exist before the constructor's body builds the model.
struct RagdollBuilderTest : ::testing::Test {
    RagdollBuilderTest() {
        model = std::make_shared<SkinnedModel>(
            Veltra::Tools::MakeMannequin(Veltra::Tools::MannequinDetail::Full));
    }

    // A mannequin standing at `at`, facing +z, its animator playing `state`.
    CCharacterRagdoll& Character(glm::vec3 at, const char* state = "Breathing Idle") {
        GameObject& go = GameObject::Create("character");
        go.GetTransform().SetPosition(at);
        GameObject& body = GameObject::Create("Body", &go.GetTransform());
        auto& anim = body.AddComponent<Animator>();
        // The skeleton has to be set before the ragdoll is built: the builder returns false for an
        // animator without one, as a test below shows.
        anim.SetSkeleton(model->Bones);
        anim.AddStates(model->Clips);
        anim.Play(state);
        auto& ragdoll = go.AddComponent<CCharacterRagdoll>();
        ragdoll.Anim = &anim;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(Veltra::Scenes::KitArena::BuildCharacterRagdoll(ragdoll, anim, kBoneLayer));
        return ragdoll;
    }
    // Looks a body up by the name of its game object, which is the name of the skeleton node it
    // stands for.
    static Rigidbody& Bone(const CCharacterRagdoll& ragdoll, const char* name) {
        for (const auto& bone : ragdoll.AllRagdollRBs) {
            if (bone->GetGameObject().Name() == name) {
                return *bone.Get();
            }
        }
        ADD_FAILURE() << "no bone " << name;
        // A reference must be returned even after the failure is recorded, so the first body
        // stands in; the list must not be empty.
        return *ragdoll.AllRagdollRBs.front().Get();
    }
    // The animator's matrices are relative to its own object. Their fourth column is a position
    // with w = 1, so the object's translation applies too: a node at (0, 1, 0) of a character at
    // (3, 0, 1) gives (3, 1, 1).
    static glm::vec3 NodeInWorld(const Animator& anim, int node) {
        return glm::vec3(anim.GetTransform().LocalToWorldMatrix() *
                         anim.GlobalMatrices()[static_cast<size_t>(node)][3]);
    }
    void Floor() {
        GameObject& floor = GameObject::Create("floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the characters
        // stand.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    }

    Runtime runtime;
    LogCapture log;
    std::shared_ptr<SkinnedModel> model;
};

TEST_F(RagdollBuilderTest, BuildsAKinematicBodyPerMainBoneJointedToTheBoneItHangsFrom) {
    CCharacterRagdoll& ragdoll = Character({3.0f, 0.0f, 1.0f});
    ASSERT_EQ(ragdoll.Bones.size(), 11u);
    ASSERT_EQ(ragdoll.AllRagdollRBs.size(), 11u);
    ASSERT_NE(ragdoll.RagdollRoot, nullptr);
    EXPECT_EQ(ragdoll.RagdollRoot->Parent(), nullptr) << "the bones wait apart, not riding along";
    const Skeleton& skeleton = *model->Bones;
    std::vector<glm::mat4> rest(static_cast<size_t>(skeleton.NodeCount()));
    // No frame has run yet, so the expected places come from the rest pose and not from the clip
    // being played.
    skeleton.ComputeGlobals(skeleton.Rest, rest);
    int hinges = 0;
    int cones = 0;
    for (const auto& bone : ragdoll.Bones) {
        const Rigidbody& body = *bone.Body.Get();
        const std::string& name = body.GetGameObject().Name();
        EXPECT_EQ(skeleton.NodeNames[static_cast<size_t>(bone.Node)], name);
        EXPECT_TRUE(body.IsKinematic()) << name;
        EXPECT_NE(body.GetComponent<Collider>(), nullptr) << name;
        EXPECT_EQ(body.GetComponent<Collider>()->Layer(), kBoneLayer) << name;
        // The body sits on its node of the rest pose of the character standing at (3, 0, 1),
        // out of the way below it.
        const glm::vec3 node = glm::vec3(3.0f, -Veltra::Scenes::KitArena::kRagdollParkDepth, 1.0f) +
                               glm::vec3(rest[static_cast<size_t>(bone.Node)][3]);
        EXPECT_LT(glm::length(body.GetTransform().Position() - node), 1e-4f) << name;
        hinges += body.GetComponent<HingeJoint>() != nullptr ? 1 : 0;
        cones += body.GetComponent<ConeTwistJoint>() != nullptr ? 1 : 0;
        // Asking for the base type finds a hinge or a cone alike.
        if (const Joint* joint = body.GetComponent<Joint>()) {
            ASSERT_NE(joint->ConnectedBody(), nullptr) << name;
            EXPECT_NE(joint->ConnectedBody(), &body) << name;
        } else {
            EXPECT_EQ(name, "Hips") << "only the pelvis hangs from nothing";
        }
    }
    // Four hinges and six cones make ten joints for eleven bodies, one for each body except Hips.
    EXPECT_EQ(hinges, 4) << "elbows and knees";
    EXPECT_EQ(cones, 6) << "waist, neck, shoulders and hips";
    EXPECT_EQ(Bone(ragdoll, "LowerLeg.L").GetComponent<Joint>()->ConnectedBody(),
              &Bone(ragdoll, "UpperLeg.L"));
    EXPECT_EQ(Bone(ragdoll, "Head").GetComponent<Joint>()->ConnectedBody(),
              &Bone(ragdoll, "Chest"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RagdollBuilderTest, TheBonesGoWithTheirCharacter) {
    CCharacterRagdoll& ragdoll = Character({0.0f, 0.0f, 0.0f});
    runtime.RunFrames(1);
    // Both references are taken before the destruction, because the ragdoll component goes with
    // its character and can't be read afterwards. RagdollRoot has no parent, so it doesn't go as a
    // child of the character: its removal has to be brought about separately.
    const Ref<Rigidbody> pelvis(ragdoll.AllRagdollRBs.front().Get());
    const Ref<Transform> root(ragdoll.RagdollRoot);
    Object::Destroy(&ragdoll.GetGameObject());
    runtime.RunFrames(1);
    EXPECT_EQ(pelvis.Get(), nullptr);
    EXPECT_EQ(root.Get(), nullptr);
}

TEST_F(RagdollBuilderTest, AnAnimatorWithoutTheBonesBuildsNothingAndSaysWhose) {
    GameObject& go = GameObject::Create("Stick figure");
    auto& anim = go.AddComponent<Animator>();
    auto& ragdoll = go.AddComponent<CCharacterRagdoll>();
    // The animator has no skeleton at all here; the second attempt below has one, but without the
    // mannequin's bones. Each attempt must log one error, hence the two expected at the end.
    EXPECT_FALSE(Veltra::Scenes::KitArena::BuildCharacterRagdoll(ragdoll, anim, kBoneLayer));
    auto other = std::make_shared<Skeleton>();
    // The three lists run in parallel, one entry per node; -1 marks a node without a parent.
    other->NodeNames = {"root"};
    other->Parents = {-1};
    other->Rest = {NodeTransform{}};
    anim.SetSkeleton(other);
    EXPECT_FALSE(Veltra::Scenes::KitArena::BuildCharacterRagdoll(ragdoll, anim, kBoneLayer));
    // A refused build must leave the component empty, with no half-made ragdoll behind.
    EXPECT_TRUE(ragdoll.Bones.empty());
    EXPECT_TRUE(ragdoll.AllRagdollRBs.empty());
    EXPECT_EQ(ragdoll.RagdollRoot, nullptr);
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& error : errors) {
        EXPECT_NE(error.find("'Stick figure'"), std::string::npos) << error;
    }
}

TEST_F(RagdollBuilderTest, TheRagdollFallsFromTheAnimatedPoseAndTheMeshFollowsItsBodies) {
    Floor();
    GameObject& systems = GameObject::Create("Systems");
    systems.AddComponent<Veltra::Systems::ESCharacterRagdoll>();
    CCharacterRagdoll& ragdoll = Character({0.0f, 0.0f, 0.0f}, "Running");
    runtime.RunFrames(20);  // into the run, arms and legs swinging
    const Animator& anim = *ragdoll.Anim;
    // A copy, taken before the switch, because the animator's own matrices change as the mesh is
    // posed again.
    const std::vector<glm::mat4> animated(anim.GlobalMatrices().begin(),
                                          anim.GlobalMatrices().end());
    // Takes effect at once: the bodies are checked below with no frame in between, before gravity
    // could move them.
    ragdoll.ActiveRagdoll.SetValue(true);
    for (const auto& bone : ragdoll.Bones) {
        // The character stands at the origin, so a position relative to the animator is compared
        // with a world position directly.
        const glm::vec3 node = glm::vec3(animated[static_cast<size_t>(bone.Node)][3]);
        const glm::vec3 body = bone.Body->GetTransform().Position();
        EXPECT_LT(glm::length(body - node), 1e-4f)
            << bone.Body->GetGameObject().Name() << " starts where the mesh was drawn";
        EXPECT_FALSE(bone.Body->IsKinematic());
    }
    runtime.RunFrames(150);
    const int hips = model->Bones->FindNode("Hips");
    const int head = model->Bones->FindNode("Head");
    EXPECT_LT(Bone(ragdoll, "Hips").GetTransform().Position().y, 0.45f) << "down on the floor";
    EXPECT_GT(Bone(ragdoll, "Hips").GetTransform().Position().y, 0.0f) << "and not through it";
    for (const int node : {hips, head}) {
        const auto& bone = *std::find_if(ragdoll.Bones.begin(), ragdoll.Bones.end(),
                                         [node](const auto& b) { return b.Node == node; });
        EXPECT_LT(glm::length(NodeInWorld(anim, node) - bone.Body->GetTransform().Position()),
                  1e-3f)
            << "the drawn node lies on its body";
    }
    // A node without a body keeps its place on its parent: the foot stays at the shin's end.
    const int foot = model->Bones->FindNode("Foot.L");
    const int shin = model->Bones->FindNode("LowerLeg.L");
    // The foot's rest translation is its offset from its parent, so its length is that of the
    // shin. Comparing lengths works however the leg has come to lie after the fall.
    const float restShin =
        glm::length(glm::vec3(ToMatrix(model->Bones->Rest[static_cast<size_t>(foot)])[3]));
    EXPECT_NEAR(glm::length(NodeInWorld(anim, foot) - NodeInWorld(anim, shin)), restShin, 1e-3f);
    const uint64_t version = anim.PoseVersion();
    runtime.RunFrames(1);
    EXPECT_GT(anim.PoseVersion(), version) << "posed again every frame";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The thigh (or upper arm) held, the shin (or forearm) swung forwards and backwards about its
// hinge, one character per case side by side.
TEST_F(RagdollBuilderTest, KneesBendBackwardsAndElbowsForwardsOnly) {
    // Push is used twice: as the direction in which the limb is driven and as the sign by which
    // its final lean is measured, so one pair of limits serves all the cases.
    struct Case {
        const char* Lower;
        float Push;  // along z: the character faces +z
        bool Bends;
    };
    const Case cases[] = {{"LowerLeg.L", -1.0f, true},
                          {"LowerLeg.L", 1.0f, false},
                          {"LowerArm.R", 1.0f, true},
                          {"LowerArm.R", -1.0f, false}};
    std::vector<Rigidbody*> lowers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The characters stand at x = 0, 3, 6 and 9, far enough apart that their limbs don't meet.
        CCharacterRagdoll& ragdoll = Character({3.0f * static_cast<float>(i), 0.0f, 0.0f});
        lowers.push_back(&Bone(ragdoll, cases[i].Lower));
    }
    runtime.RunFrames(2);  // the joints are made in the rest pose
    for (Rigidbody* lower : lowers) {
        // Only the lower limb is released. The upper one stays kinematic and so holds still, and
        // with gravity off the push alone decides where the limb goes.
        lower->SetIsKinematic(false);
        lower->SetUseGravity(false);
    }
    for (int frame = 0; frame < 40; ++frame) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Set again before every frame, so the hinge's limit has to withstand a steady push
            // and not just a single knock.
            lowers[i]->SetVelocity({0.0f, 0.0f, 1.5f * cases[i].Push});
        }
        runtime.RunFrames(1);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.Lower) + (c.Push > 0 ? " pushed forwards" : " backwards"));
        // The limb's own y runs from its joint to its end.
        const glm::vec3 along = lowers[i]->GetTransform().Rotation() * glm::vec3(0, 1, 0);
        if (c.Bends) {
            EXPECT_GT(along.z * c.Push, 0.5f) << "bends freely";
        } else {
            EXPECT_LT(along.z * c.Push, 0.2f) << "held straight";
        }
    }
}

}  // namespace
