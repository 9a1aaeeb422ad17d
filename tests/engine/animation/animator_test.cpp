// Animator: states, fixed-time cross-fades, the "speed" parameter, the pose it gives a skeleton
// and when in the frame it is evaluated.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {
using namespace Engine;

// x moves linearly from `from` to `to` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(std::string name, float from, float to, float length = 1.0f,
                                     bool looping = true) {
    // The clip has a single channel, on node 0, with one key at each end. For a slide from 0 to 1
    // over one second, x is the same number as the normalized time, which several tests below rely
    // on.
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = std::move(name);
    clip->Length = length;
    clip->Looping = looping;
    NodeChannels channel;
    channel.Node = 0;
    channel.Translation.Times = {0.0f, length};
    channel.Translation.Values = {glm::vec3(from, 0, 0), glm::vec3(to, 0, 0)};
    clip->Channels.push_back(channel);
    return clip;
}

// The single node is a root and also the only joint. Its bind matrix is the identity, so the joint
// matrix equals the node's global matrix and either one shows the pose directly.
std::shared_ptr<Skeleton> OneNode() {
    auto skeleton = std::make_shared<Skeleton>();
    skeleton->NodeNames = {"root"};
    skeleton->Parents = {-1};
    skeleton->Rest = {NodeTransform{}};
    skeleton->Joints = {0};
    skeleton->InverseBind = {glm::mat4(1.0f)};
    return skeleton;
}

// Holds references only, so the game object doesn't go away with this struct. Tests create their
// Runtime before it. Object must stay declared above Anim, because members are initialised in that
// order and Anim is added to Object.
struct Character {
    GameObject& Object = GameObject::Create("hero");
    Animator& Anim = Object.AddComponent<Animator>();
    Character() {
        Anim.SetSkeleton(OneNode());
        // Idle is the state the tests find playing without any call to Play. Run keeps x at 10
        // throughout, so during a fade from an x of 0 the blended x is ten times Run's weight.
        // Fall is the one clip that doesn't loop.
        Anim.AddState("Idle", Slide("Idle clip", 0.0f, 1.0f));
        Anim.AddState("Run", Slide("Run clip", 10.0f, 10.0f));
        Anim.AddState("Fall", Slide("Fall clip", 0.0f, 2.0f, 2.0f, false));
    }
    float X() const { return Anim.LocalPose()[0].Translation.x; }
};

// The frame count is the fade time times 60: 0.1 s is 6 steps and 0.25 s is 15. Ending a step
// early or late fails, although 1/60 has no exact float value and the summed steps can miss the
// fade time by a rounding error.
TEST(AnimatorTest, TransitionLastsExactlyItsFixedTimeAndReportsTheNextClip) {
    struct Case {
        float Seconds;
        int Frames;  // of 1/60 s
    };
    for (const Case c : {Case{0.1f, 6}, Case{0.2f, 12}, Case{0.25f, 15}, Case{1.0f / 60, 1}}) {
        SCOPED_TRACE(c.Seconds);
        Runtime runtime;
        Character hero;
        // One step is played first, so that the fade starts from an Idle that is already running.
        runtime.Step();
        hero.Anim.CrossFadeInFixedTime("Run", c.Seconds);
        // Covers the steps before the last one, five of them for 0.1 s. With a fade of a single
        // frame the loop doesn't run at all, and the step after it both starts and ends the fade.
        for (int frame = 1; frame < c.Frames; ++frame) {
            runtime.Step();
            ASSERT_TRUE(hero.Anim.IsInTransition(0)) << "frame " << frame;
            ASSERT_EQ(hero.Anim.GetNextAnimatorClipInfo(0).size(), 1u);
            EXPECT_EQ(hero.Anim.GetNextAnimatorClipInfo(0)[0].Clip->Name, "Run clip");
            EXPECT_EQ(hero.Anim.NextStateName(), "Run");
        }
        runtime.Step();
        EXPECT_FALSE(hero.Anim.IsInTransition(0));
        EXPECT_TRUE(hero.Anim.GetNextAnimatorClipInfo(0).empty());
        EXPECT_EQ(hero.Anim.CurrentStateName(), "Run");
        EXPECT_EQ(hero.Anim.GetCurrentAnimatorClipInfo(0)[0].Clip->Name, "Run clip");
        // Exactly 10 means that nothing of Idle is left in the pose.
        EXPECT_FLOAT_EQ(hero.X(), 10.0f);
    }
}

TEST(AnimatorTest, MidTransitionPoseIsWeightedByTheTimeGone) {
    Runtime runtime;
    Character hero;
    hero.Anim.SetFloat(Animator::SpeedId(), 0.0f);  // Idle stays at x = 0
    hero.Anim.CrossFadeInFixedTime("Run", 0.2f);
    // Three frames are 0.05 s, a quarter of the 0.2 s fade. With Idle held at 0, x is 0.75 * 0 +
    // 0.25 * 10 = 2.5, and the outgoing clip still reports the remaining weight of 0.75.
    runtime.RunFrames(3);
    EXPECT_NEAR(hero.Anim.TransitionProgress(), 0.25f, 1e-5f);
    EXPECT_NEAR(hero.X(), 2.5f, 1e-4f);
    EXPECT_NEAR(hero.Anim.GetCurrentAnimatorClipInfo(0)[0].Weight, 0.75f, 1e-5f);
}

TEST(AnimatorTest, SpeedScalesPlaybackAndNegativeRunsTheClipBackwards) {
    struct Case {
        float Speed;
        float Normalized;  // after 0.25 s of a 1 s looping clip
    };
    // The expected value is the speed times 0.25, wrapped into one loop. Speed -1 gives -0.25,
    // which wraps to 0.75, and speed -2 gives -0.5, which wraps to 0.5.
    for (const Case c : {Case{1.0f, 0.25f}, Case{2.0f, 0.5f}, Case{0.5f, 0.125f},
                         Case{-1.0f, 0.75f}, Case{-2.0f, 0.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.Speed);
        Runtime runtime;
        Character hero;
        // The parameter is set by its name here and through SpeedId() in other tests. Speed() has
        // to show the new value without a step in between.
        hero.Anim.SetFloat("speed", c.Speed);
        EXPECT_EQ(hero.Anim.Speed(), c.Speed);
        runtime.RunFrames(15);
        EXPECT_NEAR(hero.Anim.NormalizedTime(), c.Normalized, 1e-4f);
        EXPECT_NEAR(hero.X(), c.Normalized, 1e-4f);
    }
}

TEST(AnimatorTest, ClipThatDoesNotLoopStopsAtEitherEnd) {
    Runtime runtime;
    Character hero;
    hero.Anim.Play("Fall");
    runtime.RunFrames(180);  // 3 s of a 2 s clip
    EXPECT_FLOAT_EQ(hero.Anim.NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(hero.X(), 2.0f);
    // The same three seconds backwards are again longer than the clip, so the time must stop at 0
    // and not wrap round to the end.
    hero.Anim.SetFloat(Animator::SpeedId(), -1.0f);
    runtime.RunFrames(180);
    EXPECT_FLOAT_EQ(hero.Anim.NormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(hero.X(), 0.0f);
}

TEST(AnimatorTest, MissingStateIsLoggedOnceByNameAndThePoseStays) {
    Runtime runtime;
    Character hero;
    runtime.RunFrames(30);
    // The capture starts after the first frames, so only messages from the calls below are
    // compared.
    LogCapture log;
    // At speed 0 Idle stands still. Any change of x over the ten frames would then come from the
    // missing state and not from normal playback.
    hero.Anim.SetFloat(Animator::SpeedId(), 0.0f);
    const float before = hero.X();
    hero.Anim.CrossFadeInFixedTime("Dance", 0.1f);
    hero.Anim.Play("Dance");
    hero.Anim.CrossFadeInFixedTime("Dance", 0.1f);
    runtime.RunFrames(10);
    // Two fades and one Play ask for the same missing name, and together they leave one message.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Animator: no state \"Dance\""}));
    EXPECT_FALSE(hero.Anim.IsInTransition(0));
    EXPECT_EQ(hero.Anim.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(hero.X(), before);
}

// No step runs after the first three frames, so each later call has to take effect at once. Run
// becomes the current state although its own fade was only a quarter done, and Idle drops out of
// the blend.
TEST(AnimatorTest, CrossFadesInterruptingOneAnother) {
    Runtime runtime;
    Character hero;
    hero.Anim.CrossFadeInFixedTime("Run", 0.2f);
    runtime.RunFrames(3);
    // The same target again keeps the transition where it is.
    hero.Anim.CrossFadeInFixedTime("Run", 0.2f);
    // Had the second call started the fade again, the progress would be back at 0.
    EXPECT_NEAR(hero.Anim.TransitionProgress(), 0.25f, 1e-5f);
    // Another target hands over from the state that was coming.
    hero.Anim.CrossFadeInFixedTime("Fall", 0.1f);
    EXPECT_EQ(hero.Anim.CurrentStateName(), "Run");
    EXPECT_EQ(hero.Anim.NextStateName(), "Fall");
    EXPECT_FLOAT_EQ(hero.Anim.TransitionProgress(), 0.0f);
    // A zero time switches at once.
    hero.Anim.CrossFadeInFixedTime("Idle", 0.0f);
    EXPECT_FALSE(hero.Anim.IsInTransition(0));
    EXPECT_EQ(hero.Anim.CurrentStateName(), "Idle");
}

TEST(AnimatorTest, DisabledAnimatorKeepsItsPoseAndResumesWhenEnabled) {
    Runtime runtime;
    Character hero;
    runtime.RunFrames(15);
    const float at = hero.X();
    EXPECT_NEAR(at, 0.25f, 1e-4f);
    hero.Anim.SetEnabled(false);
    runtime.RunFrames(15);
    EXPECT_FLOAT_EQ(hero.X(), at);
    hero.Anim.SetEnabled(true);
    runtime.RunFrames(15);
    // 15 frames before the pause and 15 after it make 0.5 s. Had the clip's time run on while the
    // animator was disabled, x would be near 0.75.
    EXPECT_NEAR(hero.X(), 0.5f, 1e-4f);
}

TEST(AnimatorTest, PoseSetFromOutsideHoldsWhileDisabledAndAWrongSizeIsRefused) {
    Runtime runtime;
    Character hero;
    runtime.RunFrames(15);
    hero.Anim.SetEnabled(false);
    const uint64_t version = hero.Anim.PoseVersion();
    NodeTransform moved;
    moved.Translation = {3.0f, 1.0f, 0.0f};
    const std::vector<NodeTransform> pose = {moved};
    ASSERT_TRUE(hero.Anim.SetPose(pose));
    EXPECT_GT(hero.Anim.PoseVersion(), version);
    // No step has run since SetPose, so the call itself must bring the global and joint matrices
    // up to date. Column 3 of a matrix holds its translation.
    EXPECT_FLOAT_EQ(hero.Anim.GlobalMatrices()[0][3].x, 3.0f);
    EXPECT_FLOAT_EQ(hero.Anim.JointMatrices()[0][3].y, 1.0f);
    runtime.RunFrames(10);
    EXPECT_FLOAT_EQ(hero.X(), 3.0f) << "a disabled animator keeps the pose it was given";
    // The skeleton has one node, so two transforms and none at all are both the wrong number. Both
    // calls return false and leave the earlier pose at x = 3.
    const std::vector<NodeTransform> two(2);
    EXPECT_FALSE(hero.Anim.SetPose(two));
    EXPECT_FALSE(hero.Anim.SetPose({}));
    EXPECT_FLOAT_EQ(hero.X(), 3.0f);
    hero.Anim.SetEnabled(true);
    runtime.RunFrames(1);
    // The clip goes on from its 15 frames, so one more puts x near 0.27, well away from the 3 set
    // from outside.
    EXPECT_LT(hero.X(), 1.0f) << "enabled again, it plays its own clip";
}

TEST(AnimatorTest, OnlyLayerZeroExists) {
    Runtime runtime;
    Character hero;
    // A fade is under way so that layer 0 has a next clip to report. Without it, the empty answer
    // for layer 1 would prove nothing.
    hero.Anim.CrossFadeInFixedTime("Run", 0.2f);
    EXPECT_TRUE(hero.Anim.IsInTransition(0));
    EXPECT_FALSE(hero.Anim.IsInTransition(1));
    EXPECT_TRUE(hero.Anim.GetNextAnimatorClipInfo(1).empty());
    EXPECT_TRUE(hero.Anim.GetCurrentAnimatorClipInfo(-1).empty());
}

// Sees the pose in Update and in LateUpdate of the same frame.
class PoseWatcher : public Behaviour {
public:
    // Must be set before the first step, because both callbacks use it without a check.
    Animator* Anim = nullptr;
    uint64_t InUpdate = 0;
    uint64_t InLateUpdate = 0;

protected:
    void Update() override { InUpdate = Anim->PoseVersion(); }
    void LateUpdate() override { InLateUpdate = Anim->PoseVersion(); }
};

TEST(AnimatorTest, EvaluatedAfterUpdateAndBeforeLateUpdate) {
    Runtime runtime;
    Character hero;
    auto& watcher = hero.Object.AddComponent<PoseWatcher>();
    watcher.Anim = &hero.Anim;
    for (int frame = 0; frame < 3; ++frame) {
        runtime.Step();
        // A difference of exactly one means the pose was evaluated once between the two callbacks
        // of this frame. Evaluation before Update or after LateUpdate would give equal numbers.
        EXPECT_EQ(watcher.InLateUpdate, watcher.InUpdate + 1) << "frame " << frame;
    }
}

TEST(AnimatorTest, RegistryListsLiveAnimators) {
    Runtime runtime;
    // The list is compared with its size at the start, so the test doesn't depend on it being
    // empty.
    const size_t before = Animator::All().size();
    {
        Character hero;
        ASSERT_EQ(Animator::All().size(), before + 1);
        EXPECT_EQ(Animator::All().back(), &hero.Anim);
        // Destruction is requested here and the list is checked only after a step. The references
        // in hero must not be used after that.
        Object::Destroy(&hero.Object);
        runtime.Step();
    }
    EXPECT_EQ(Animator::All().size(), before);
}

}  // namespace
