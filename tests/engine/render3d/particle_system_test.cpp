// ParticleSystem's simulation: emission by rate and bursts over cycles, stopping with or
// without clearing, children, seeds, motion and the particle cap.
#include "engine/render3d/particle_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace {
using namespace Engine;

// Each test gets a fresh Runtime from the fixture, and that one runtime is shared by all the
// systems a test places.
struct ParticleSystemTest : ::testing::Test {
    Runtime runtime;
    // Replaces the automatic seed with a fixed one, so ranges such as StartLifetime and StartSpeed
    // give the same values on every run.
    ParticleSystem& Place(const char* name = "fx", Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        auto& s = go.AddComponent<ParticleSystem>();
        s.UseAutoRandomSeed = false;
        s.RandomSeed = 7;
        return s;
    }
};

// The frame counts stand for time at 60 frames a second. In the third case 110 frames are 1.83 s,
// so cycles of 0.5 s start at 0, 0.5, 1 and 1.5 s and four bursts of 5 give 20. In the last one 20
// a second over 0.5 s gives 10.
TEST_F(ParticleSystemTest, RateAndBurstsEmitOverEachCycleOfTheDuration) {
    const struct {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        float duration;
        int frames;
        int expected;
    } cases[] = {
        {"10 a second for a second", 10.0f, {}, true, 5.0f, 60, 10},
        {"a burst at the start, once", 0.0f, {{0.0f, 25}}, false, 1.0f, 120, 25},
        {"a burst at the start of every cycle", 0.0f, {{0.0f, 5}}, true, 0.5f, 110, 20},
        {"a burst within the cycle", 0.0f, {{0.25f, 3}}, true, 1.0f, 60, 3},
        {"emission ends with a non-looping duration", 20.0f, {}, false, 0.5f, 120, 10},
    };
    for (const auto& c : cases) {
        ParticleSystem& s = Place(c.name);
        // Far longer than the longest run of two seconds, so no particle dies and the live count
        // equals the number emitted.
        s.Main.StartLifetime = {100.0f, 100.0f};
        s.Main.Looping = c.looping;
        s.Main.Duration = c.duration;
        s.Emission.RateOverTime = c.rate;
        s.Emission.Bursts = c.bursts;
        runtime.RunFrames(c.frames);
        EXPECT_EQ(s.ParticleCount(), c.expected) << c.name;
        // The non-looping cases run for two seconds, past their durations of 1 and 0.5 s, so by
        // now only the looping ones may still emit.
        EXPECT_EQ(s.IsEmitting(), c.looping) << c.name;
        // The cases share one runtime, so a finished system is switched off before the next one
        // runs.
        s.GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, AStopThatClearsRemovesTheParticlesOneThatEndsEmissionLetsThemFade) {
    const struct {
        const char* name;
        ParticleStopBehavior behavior;
        // 30 frames at 60 particles a second leave 30 in each system; a clearing stop drops them
        // at once, the other keeps them.
        int countAfterStop;
        bool aliveAfterStop;
    } cases[] = {
        {"clearing", ParticleStopBehavior::StopEmittingAndClear, 0, false},
        {"ending emission", ParticleStopBehavior::StopEmitting, 30, true},
    };
    for (const auto& c : cases) {
        ParticleSystem& parent = Place(c.name);
        // Parented to the first system, so that Stop with true has a child to reach.
        ParticleSystem& child = Place("sparks", &parent.GetTransform());
        for (ParticleSystem* s : {&parent, &child}) {
            s->Main.StartLifetime = {1.0f, 1.0f};
            s->Emission.RateOverTime = 60.0f;
        }
        runtime.RunFrames(30);
        ASSERT_EQ(parent.ParticleCount(), 30) << c.name;
        parent.Stop(true, c.behavior);
        for (ParticleSystem* s : {&parent, &child}) {
            EXPECT_FALSE(s->IsEmitting()) << c.name;
            EXPECT_EQ(s->ParticleCount(), c.countAfterStop) << c.name;
        }
        EXPECT_EQ(parent.IsAlive(), c.aliveAfterStop) << c.name;
        runtime.RunFrames(30);  // half the lifetime: nothing new, the old ones still there
        EXPECT_EQ(child.ParticleCount(), c.countAfterStop == 0 ? 0 : 30) << c.name;
        // With the 30 frames before, 61 have passed since the stop, one more than the 60 that even
        // the youngest particle lives.
        runtime.RunFrames(31);  // all lived their second
        EXPECT_EQ(child.ParticleCount(), 0) << c.name;
        EXPECT_FALSE(parent.IsAlive()) << c.name;
        EXPECT_FALSE(parent.IsPlaying()) << c.name;
        parent.GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachChildrenOnlyWhenAsked) {
    ParticleSystem& parent = Place("parent");
    ParticleSystem& child = Place("child", &parent.GetTransform());
    // An object without a particle system sits between child and grandchild, so calls that include
    // children must pass through it to reach the grandchild.
    GameObject& middle = GameObject::Create("plain", &child.GetTransform());
    ParticleSystem& grandchild = Place("grandchild", &middle.GetTransform());
    for (ParticleSystem* s : {&parent, &child, &grandchild}) {
        // Nothing dies of age within the half second run here, so a count can reach zero only
        // through Clear. The emission rate is left at its default, which must yield particles in
        // that time.
        s->Main.StartLifetime = {10.0f, 10.0f};
    }
    runtime.RunFrames(30);
    parent.Stop(false);
    EXPECT_FALSE(parent.IsEmitting());
    EXPECT_TRUE(child.IsEmitting());
    parent.Clear(false);
    EXPECT_EQ(parent.ParticleCount(), 0);
    EXPECT_GT(grandchild.ParticleCount(), 0);
    // The parent is now stopped and empty, so it is alive only on account of its descendants.
    EXPECT_TRUE(parent.IsAlive(true));
    EXPECT_FALSE(parent.IsAlive(false));
    parent.Clear(true);
    EXPECT_EQ(grandchild.ParticleCount(), 0);
    // Clear removed the particles but did not end emission, so the descendants still need a stop
    // of their own.
    parent.Stop(true);
    EXPECT_FALSE(grandchild.IsEmitting());
    parent.Play(true);
    EXPECT_TRUE(grandchild.IsEmitting());
    EXPECT_TRUE(parent.IsEmitting());
}

TEST_F(ParticleSystemTest, AFixedSeedRepeatsTheParticlesAndGravityPullsThemDown) {
    std::vector<ParticleSystem::Particle> first;
    // The first run records the particles just after the burst and then checks gravity; the second
    // compares its own burst with that record.
    for (int run = 0; run < 2; ++run) {
        ParticleSystem& s = Place("seeded");
        s.Main.StartLifetime = {2.0f, 4.0f};
        s.Main.StartSpeed = {1.0f, 3.0f};
        s.Main.GravityModifier = 1.0f;
        // With no cone angle and no radius the particles leave from one point straight up, which
        // is why x must stay at zero.
        s.Shape.Angle = 0.0f;
        s.Shape.Radius = 0.0f;
        s.Emission.RateOverTime = 0.0f;
        s.Emission.Bursts = {{0.0f, 8}};
        runtime.RunFrames(1);
        if (run == 0) {
            // A copy, taken before the extra second changes the particles.
            first = s.Particles();
            // Straight up, then falling back: after 1 s each is at v0 - 9.81 t below its path.
            runtime.RunFrames(60);
            // Pairing by index works because none has died: about one second has passed and the
            // shortest lifetime is two. A particle that left at 3 should now move at -6.81.
            for (size_t i = 0; i < first.size(); ++i) {
                const auto& p = s.Particles()[i];
                EXPECT_NEAR(p.Velocity.y, first[i].Velocity.y - 9.81f, 1e-3f);
                EXPECT_NEAR(p.Position.x, 0.0f, 1e-5f);
            }
        } else {
            ASSERT_EQ(s.Particles().size(), first.size());
            for (size_t i = 0; i < first.size(); ++i) {
                // Compared exactly, not nearly: the same seed must give the very same values.
                EXPECT_EQ(s.Particles()[i].Lifetime, first[i].Lifetime);
                EXPECT_EQ(s.Particles()[i].Velocity, first[i].Velocity);
            }
        }
        for (const auto& p : first) {
            EXPECT_GE(p.Lifetime, 2.0f);
            EXPECT_LE(p.Lifetime, 4.0f);
            EXPECT_GE(p.Velocity.y, 1.0f);
            EXPECT_LE(p.Velocity.y, 3.0f);
        }
        s.GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, NoMoreThanTheMaximumLiveAtOnce) {
    ParticleSystem& s = Place();
    s.Main.MaxParticles = 50;
    s.Main.StartLifetime = {10.0f, 10.0f};
    // The burst alone exceeds the cap by 30, and with lifetimes of ten seconds no particle dies to
    // make room.
    s.Emission.Bursts = {{0.0f, 80}};
    runtime.RunFrames(60);
    EXPECT_EQ(s.ParticleCount(), 50);
}

}  // namespace
