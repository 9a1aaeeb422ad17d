// 3-D physics: bodies stepped in the fixed step, triggers with the swept test, casts into a
// buffer, kinematic switching, joints, and bad input kept away from the solver.
#include "engine/physics/physics_3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/world_3d.h"
#include "engine/physics/drawn_poses.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/reactive/subscription_bag.h"

namespace {
using namespace Engine;

// Steps small 3-D scenes in a runtime and checks what bodies, triggers, casts, joints and refused
// values do. The fixture holds the runtime; its helpers make objects in it and advance it by
// frames of 1/60 s or by a counted number of physics steps. Trigger notifications run through
// subscriptions kept in the fixture into one list of strings, whose order the tests compare. Three
// tests make a further runtime inside the fixture's, and the objects they create after it are
// stepped by that one.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Physics3DTest : public ::testing::Test {
protected:
    static GameObject& Object(const char* name, glm::vec3 at) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetLocalPosition(at);
        return go;
    }
    // The centre is half a unit down and the box one unit high, so the top face lies at y = 0 and
    // a ball of radius 0.5 rests with its centre at 0.5.
    static BoxCollider& Ground(int layer = 0) {
        GameObject& go = Object("ground", {0.0f, -0.5f, 0.0f});
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize({40.0f, 1.0f, 40.0f});
        box.SetLayer(layer);
        return box;
    }
    // Hands back the body; a test that needs the collider fetches it from the body with
    // GetComponent.
    static Rigidbody& Ball(const char* name, glm::vec3 at, float radius = 0.5f, int layer = 0) {
        GameObject& go = Object(name, at);
        auto& body = go.AddComponent<Rigidbody>();
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.SetRadius(radius);
        sphere.SetLayer(layer);
        return body;
    }
    // Records trigger notifications as "receiver<other" and "receiver>other".
    void Watch(Collider& c) {
        // The callback holds the collider by reference and writes into the fixture's list, so both
        // must outlive the subscription.
        bag.Add(c.TriggerEnter().Subscribe([this, &c](Collider* other) {
            events.push_back(c.GetGameObject().Name() + "<" + other->GetGameObject().Name());
        }));
        bag.Add(c.TriggerExit().Subscribe([this, &c](Collider* other) {
            events.push_back(c.GetGameObject().Name() + ">" + other->GetGameObject().Name());
        }));
    }
    // A miss reads as "-", so hits and misses can go through the same string comparison.
    static const char* NameOf(const RaycastHit& hit) {
        return hit ? hit.Collider->GetGameObject().Name().c_str() : "-";
    }
    // Frames until exactly `n` more physics steps have run.
    void Steps(int n) {
        const int64_t until = runtime.GetTime().FixedStepCount + n;
        // At 0.02 s a step and 1/60 s a frame, n steps take about 1.2 n frames; 4 n + 2 leaves
        // ample room, yet a clock that stands still cannot hang the test.
        runtime.RunUntil([&] { return runtime.GetTime().FixedStepCount >= until; }, 4 * n + 2);
    }
    // Rounded instead of cut off, because a product such as 0.3 times 60 may come out just below
    // the whole number and lose a frame.
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(std::lround(s * 60.0))); }

    // Declared before the bag and the list and so destroyed after them: the subscriptions go while
    // the runtime still lives.
    Runtime runtime;
    SubscriptionBag bag;
    std::vector<std::string> events;
};

TEST_F(Physics3DTest, ADroppedBallFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    Rigidbody& ball = Ball("ball", {0.0f, 5.0f, 0.0f});
    runtime.RunFrames(6);  // 0.1 s: five steps of 0.02 s
    const float y = ball.GetTransform().Position().y;
    EXPECT_LT(y, 5.0f);
    // The lower bound is a free fall of 0.15 s, about 0.11 units, which is more than the five
    // steps can cover (about 0.06).
    EXPECT_GT(y, 5.0f - 0.5f * 9.81f * 0.15f * 0.15f);
    // Five steps of gravity give about -0.98, so -0.5 leaves a wide margin.
    EXPECT_LT(ball.Velocity().y, -0.5f);
    Seconds(3.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.Velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(ball.Position(), ball.GetTransform().Position()) << "the transform holds the pose";
}

TEST_F(Physics3DTest, BodiesWithoutGravityOrWithFrozenAxesKeepThem) {
    Rigidbody& floating = Ball("floating", {0.0f, 5.0f, 0.0f});
    floating.SetUseGravity(false);
    Rigidbody& rail = Ball("rail", {3.0f, 5.0f, 0.0f});
    // Gravity stays on for this body: the frozen axis alone has to hold its height, while x stays
    // free to move.
    rail.SetConstraints(FreezePositionY | FreezeRotation);
    rail.SetVelocity({1.0f, 0.0f, 0.0f});
    Seconds(1.0);
    EXPECT_NEAR(floating.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rail.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rail.GetTransform().Position().x, 4.0f, 0.05f);
}

TEST_F(Physics3DTest, ForcesAndImpulsesChangeVelocityByMode) {
    struct Case {
        const char* label;
        ForceMode mode;
        float mass;
        float expectedVx;  // after one step of 0.02 s with 10 along x
    } cases[] = {
        {"force", ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {"acceleration", ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {"velocity change", ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    // With mass 2, the force gives 10 / 2 * 0.02 = 0.1, the acceleration 0.2, the impulse 5 and
    // the velocity change 10; the mass counts in the first and third only.
    for (const Case& c : cases) {
        Rigidbody& body = Ball(c.label, {0.0f, 10.0f, 0.0f});
        body.SetUseGravity(false);
        body.SetMass(c.mass);
        body.AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        Steps(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedVx, 1e-3f) << c.label;
        // Before "::" the language looks up types and namespaces only, so this names the engine's
        // class although the fixture has a function called Object.
        Object::Destroy(&body.GetGameObject());
        // Gives the destruction a frame to take effect, since the next body starts at the same
        // place.
        runtime.RunFrames(1);
    }
}

TEST_F(Physics3DTest, AnExplosionPushesBodiesAwayWeakerWithDistanceAndNotPastItsRadius) {
    std::vector<Rigidbody*> bodies;
    // Offsets from the explosion's centre at 1, 2, 3 and 6 units; with a radius of 5 the last one
    // lies outside.
    const glm::vec3 places[] = {{1, 0, 0}, {0, 0, -2}, {-3, 0, 0}, {6, 0, 0}};
    for (glm::vec3 p : places) {
        Rigidbody& b = Ball("piece", p + glm::vec3(0, 10, 0), 0.2f);
        b.SetUseGravity(false);
        bodies.push_back(&b);
    }
    runtime.RunFrames(1);
    for (Rigidbody* b : bodies) {
        b->AddExplosionForce(10.0f, {0, 10, 0}, 5.0f, 0.0f, ForceMode::Impulse);
    }
    std::vector<float> speeds;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Read without a step in between: an impulse shows in the velocity at once.
        const glm::vec3 v = bodies[i]->Velocity();
        speeds.push_back(glm::length(v));
        if (i < 3) {
            // The offset doubles as the direction away from the centre, because bodies and
            // explosion are raised by the same 10 units.
            EXPECT_GT(glm::dot(v, places[i]), 0.0f) << "away from the centre, body " << i;
        }
    }
    // The push falls off linearly with the distance to the body's centre: 10 * (1 - 1/5) = 8.
    // Measured to the ball's surface, 0.8 away, it would be 8.4.
    EXPECT_NEAR(speeds[0], 10.0f * (1.0f - 1.0f / 5.0f), 1e-3f);
    EXPECT_GT(speeds[0], speeds[1]);
    EXPECT_GT(speeds[1], speeds[2]);
    EXPECT_EQ(speeds[3], 0.0f) << "outside the radius";
    // The upward modifier lowers the centre: a body level with it is also lifted.
    Rigidbody& lifted = Ball("lifted", {2, 20, 0}, 0.2f);
    lifted.SetUseGravity(false);
    lifted.AddExplosionForce(10.0f, {0, 20, 0}, 5.0f, 1.0f, ForceMode::Impulse);
    // From the centre lowered by one unit the body lies 2 along x and 1 up, so both parts of the
    // velocity are positive.
    EXPECT_GT(lifted.Velocity().y, 0.0f);
    EXPECT_GT(lifted.Velocity().x, 0.0f);
}

TEST_F(Physics3DTest, AKinematicBodyFollowsItsTransformAndCanBeMadeDynamicAgain) {
    Ground();
    Rigidbody& body = Ball("body", {0.0f, 4.0f, 0.0f});
    Seconds(0.2);
    EXPECT_LT(body.GetTransform().Position().y, 4.0f);
    body.SetIsKinematic(true);
    // Moved after the switch, so that the new pose is the one a kinematic body holds; a dynamic
    // body put here would go on falling.
    body.GetTransform().SetPosition({2.0f, 6.0f, 0.0f});
    Seconds(0.5);
    // Compared exactly: the pose is taken over from the transform and not integrated, so no
    // rounding may creep in during the half second.
    EXPECT_EQ(body.GetTransform().Position(), glm::vec3(2.0f, 6.0f, 0.0f)) << "held by its pose";
    EXPECT_EQ(body.Position(), glm::vec3(2.0f, 6.0f, 0.0f));
    body.SetIsKinematic(false);
    Seconds(0.2);
    EXPECT_LT(body.GetTransform().Position().y, 6.0f) << "falls again";
    // The fall from about 6 to 0.5 takes some 1.1 s, which leaves the rest of the three seconds
    // for settling.
    Seconds(3.0);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(Physics3DTest, MovingADynamicBodysTransformTeleportsItKeepingItsVelocity) {
    Rigidbody& body = Ball("body", {0.0f, 10.0f, 0.0f});
    body.SetUseGravity(false);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Seconds(0.5);
    // Written between steps, as a script would do it; the next step has to start from here and not
    // from the pose the solver had reached.
    body.GetTransform().SetPosition({-5.0f, 3.0f, 0.0f});
    Steps(2);  // 0.04 s at 1 unit/s
    EXPECT_NEAR(body.GetTransform().Position().x, -5.0f + 0.04f, 1e-3f);
    EXPECT_NEAR(body.GetTransform().Position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST_F(Physics3DTest, InterpolationMovesOnlyTheDrawnPose) {
    Rigidbody& body = Ball("body", {0.0f, 10.0f, 0.0f});
    body.SetUseGravity(false);
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    // Four frames are 0.0667 s: three steps of 0.02 s, with a third of a step left over.
    runtime.RunFrames(4);
    const float physicsX = body.GetTransform().Position().x;
    const float drawnX = body.InterpolatedPosition().x;
    EXPECT_EQ(body.Position().x, physicsX);
    // The frame ends between two steps: what is drawn lies between the last two poses.
    EXPECT_LE(drawnX, physicsX);
    // The drawn pose may lag by one step's travel at the most, 3 * 0.02 = 0.06 units.
    EXPECT_GE(drawnX, physicsX - 3.0f * 0.02f);
    body.SetInterpolation(RigidbodyInterpolation::None);
    // No frame is run after the switch: the drawn pose falls back to the physics pose right away.
    EXPECT_EQ(body.InterpolatedPosition().x, physicsX);
}

// Drawing inside DrawnPoses: with a physics step every other frame, a frame ends half-way between
// two steps, and only the interpolated dynamic bodies (with what hangs under them) are drawn
// half-way; afterwards every transform holds its physics pose again, bit for bit.
TEST_F(Physics3DTest, DrawnPosesPutInterpolatedBodiesHalfWayBetweenStepsAndOnlyWhileDrawing) {
    runtime.GetTime().FixedDeltaTime = 1.0 / 30.0;  // frames of 1/60 s
    const float step = 1.0f / 30.0f;
    const glm::vec3 speed(3.0f, 0.0f, 0.0f);
    const float spin = 3.0f;  // radians a second about y
    auto moving = [&](const char* name, float z, bool interpolate) -> Rigidbody& {
        Rigidbody& b = Ball(name, {0.0f, 5.0f, z}, 0.2f);
        b.SetUseGravity(false);
        // Drag would slow the spin, and the half-step turn checked below counts on a steady 3
        // radians a second.
        b.SetAngularDrag(0.0f);
        b.SetInterpolation(interpolate ? RigidbodyInterpolation::Interpolate
                                       : RigidbodyInterpolation::None);
        b.SetVelocity(speed);
        b.SetAngularVelocity({0.0f, spin, 0.0f});
        return b;
    };
    Rigidbody& drawnBetween = moving("interpolated", 0.0f, true);
    GameObject& part = Object("part", {0.0f, 0.0f, 0.0f});
    part.GetTransform().SetParent(&drawnBetween.GetTransform(), false);
    part.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // A body of its own under it (a ragdoll's bone): drawn at its own pose between its steps.
    Rigidbody& limb = moving("limb", 0.0f, true);
    limb.GetTransform().SetParent(&drawnBetween.GetTransform());
    // Both bodies were made at the same spot; moving this one a unit away before the first step
    // keeps their balls of radius 0.2 apart.
    limb.GetTransform().SetPosition({0.0f, 5.0f, -1.0f});
    const glm::vec3 limbSpeed(0.0f, 0.0f, -2.0f);
    // At right angles to the parent's motion, so a limb that was merely carried along with its
    // parent would be drawn in the wrong place.
    limb.SetVelocity(limbSpeed);
    Rigidbody& plain = moving("plain", 2.0f, false);
    Rigidbody& teleported = moving("teleported", 4.0f, true);
    GameObject& carried = Object("kinematic", {0.0f, 5.0f, 6.0f});
    Rigidbody& kinematic = carried.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    kinematic.SetInterpolation(RigidbodyInterpolation::Interpolate);

    runtime.RunFrames(4);
    for (int frame = 0; frame < 3; ++frame) {
        // Moves the kinematic body by 3 / 60 = 0.05 a frame through its transform, so it is under
        // way while its interpolation is switched on.
        carried.GetTransform().SetPosition(carried.GetTransform().Position() + speed / 60.0f);
        runtime.RunFrames(1);
    }
    teleported.GetTransform().SetPosition({-5.0f, 5.0f, 4.0f});  // by a script, after the step
    // The expected poses below all rest on this: 4 + 3 frames of 1/60 s hold three steps of 1/30 s
    // and half of a fourth.
    ASSERT_NEAR(detail::World3D::InterpolationFactor(), 0.5f, 1e-4f);

    struct Pose {
        glm::vec3 Position;
        glm::quat Rotation;
        glm::vec3 Local;
        glm::quat LocalRotation;
    };
    // Takes world and local values together: the world ones for the poses expected while drawing,
    // the local ones to compare once it is over.
    auto pose = [](const GameObject& go) {
        const Transform& t = go.GetTransform();
        return Pose{t.Position(), t.Rotation(), t.LocalPosition(), t.LocalRotation()};
    };
    // The cases below pick objects and their earlier poses by index, so this order must match
    // theirs.
    const GameObject* objects[] = {&drawnBetween.GetGameObject(), &part,    &plain.GetGameObject(),
                                   &teleported.GetGameObject(),   &carried, &limb.GetGameObject()};
    std::vector<Pose> before;
    for (const GameObject* go : objects) {
        before.push_back(pose(*go));
    }
    {
        // The drawn poses last as long as this object; the closing brace of the block puts the
        // physics poses back, so every check on drawing has to stand inside it.
        const DrawnPoses drawing;
        const struct {
            const char* label;
            const GameObject* object;
            glm::vec3 expected;
        } cases[] = {
            {"interpolated: half a step behind", objects[0],
             before[0].Position - speed * (step * 0.5f)},
            {"what hangs under it goes along", objects[1],
             before[1].Position - speed * (step * 0.5f)},
            {"no interpolation: the physics pose", objects[2], before[2].Position},
            {"moved by a script since the step: where it was put", objects[3], before[3].Position},
            {"kinematic: where its transform says", objects[4], before[4].Position},
            {"a body under it: at its own pose", objects[5],
             before[5].Position - limbSpeed * (step * 0.5f)},
        };
        // Half a step is 1/60 s, which puts the interpolated body and its part 0.05 behind along
        // x, and the limb 0.033 behind along its own path on z.
        for (const auto& c : cases) {
            const glm::vec3 at = c.object->GetTransform().Position();
            EXPECT_NEAR(glm::distance(at, c.expected), 0.0f, 1e-4f)
                << c.label << ": (" << at.x << ", " << at.y << ", " << at.z << ")";
        }
        // Turned half a step's spin back too.
        const glm::quat drawnTurn =
            glm::inverse(before[0].Rotation) * objects[0]->GetTransform().Rotation();
        // The turn from the physics rotation to the drawn one: 3 radians a second over 1/60 s is
        // 0.05 radians.
        EXPECT_NEAR(glm::angle(drawnTurn), spin * step * 0.5f, 1e-3f);
        EXPECT_EQ(drawnBetween.Position(), before[0].Position) << "the body reads its physics pose";
        const DrawnPoses nested;  // does nothing, and takes nothing out
    }
    for (size_t i = 0; i < before.size(); ++i) {
        const Pose after = pose(*objects[i]);
        // Equal to the last bit, with no tolerance: a transform that came back slightly changed
        // could pass for one moved by a script, which teleports its body.
        EXPECT_EQ(after.Local, before[i].Local) << objects[i]->Name();
        EXPECT_EQ(after.LocalRotation, before[i].LocalRotation) << objects[i]->Name();
    }
}

// Drawing every frame changes nothing the physics does: the same scene steps to the same poses.
TEST_F(Physics3DTest, DrawingBetweenFramesLeavesTheSimulationAsItWas) {
    auto run = [](bool drawing) {
        // Each run gets a runtime of its own, so the two scenes start alike and share no bodies.
        Runtime again;
        Ground();
        std::vector<Rigidbody*> balls;
        // The balls start one above the other with small sideways offsets, so they strike each
        // other on the way down and a slight disturbance would grow into different final poses.
        for (int i = 0; i < 12; ++i) {
            Rigidbody& b = Ball(
                "ball", {0.3f * static_cast<float>(i % 4), 1.0f + static_cast<float>(i), 0.1f * i});
            b.SetInterpolation(RigidbodyInterpolation::Interpolate);
            b.SetVelocity({1.0f, 0.0f, 0.5f});
            balls.push_back(&b);
        }
        for (int frame = 0; frame < 150; ++frame) {
            again.RunFrames(1);
            if (drawing) {
                // Destroyed at the end of this block, so the poses are put in and taken out once a
                // frame, before the next step.
                const DrawnPoses drawn;
            }
        }
        std::vector<glm::vec3> poses;
        for (Rigidbody* b : balls) {
            poses.push_back(b->GetTransform().Position());
        }
        return poses;
    };
    EXPECT_EQ(run(true), run(false));
}

TEST_F(Physics3DTest, TriggersReportEnterAndExitToBothCollidersAfterTheStep) {
    GameObject& zone = Object("zone", {0.0f, 0.0f, 0.0f});
    auto& zoneBox = zone.AddComponent<BoxCollider>();
    // Reaches from -1 to 1 on x, the two faces the walker has to cross.
    zoneBox.SetSize({2.0f, 2.0f, 2.0f});
    zoneBox.SetIsTrigger(true);
    Rigidbody& walker = Ball("walker", {-3.0f, 0.0f, 0.0f}, 0.25f);
    walker.SetUseGravity(false);
    walker.SetVelocity({2.0f, 0.0f, 0.0f});
    Watch(zoneBox);
    Watch(*walker.GetComponent<Collider>());
    Seconds(0.8);  // 1.6 m: its front at -1.15, short of the zone's face at -1
    EXPECT_TRUE(events.empty());
    // Now 2.2 m in all: the centre is at -0.8, so the ball is partly inside.
    Seconds(0.3);
    // The comparison covers the order too: first the zone is told of the walker, then the walker
    // of the zone.
    EXPECT_EQ(events, (std::vector<std::string>{"zone<walker", "walker<zone"}));
    EXPECT_NEAR(walker.Velocity().x, 2.0f, 1e-4f) << "a trigger is passed through";
    events.clear();
    // After 5.2 m the centre is at 2.2 and the ball's back at 1.95, clear of the face at 1.
    Seconds(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"zone>walker", "walker>zone"}));
}

TEST_F(Physics3DTest, SolidCollidersReportNoTriggerNotifications) {
    Ground();
    Rigidbody& ball = Ball("ball", {0.0f, 2.0f, 0.0f});
    Watch(*ball.GetComponent<Collider>());
    // The drop of 1.5 units takes about 0.55 s, so the ball does touch the ground well before the
    // check.
    Seconds(2.0);
    EXPECT_TRUE(events.empty());
}

TEST_F(Physics3DTest, AFastSmallTriggerIsSweptAndDoesNotPassACapsuleUnseen) {
    // 0.1 m bullets at 80 units/s cover 1.6 m a step, more than twice the capsule's width.
    GameObject& target = Object("target", {0.0f, 1.0f, 0.0f});
    auto& capsule = target.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(2.0f);
    int seen = 0;
    constexpr int kShots = 50;
    for (int i = 0; i < kShots; ++i) {
        // Start points spread over one step's travel, so every phase of the crossing occurs.
        const float start = -6.0f - 1.6f * static_cast<float>(i) / kShots;
        Rigidbody& bullet = Ball("bullet", {start, 1.0f, 0.0f}, 0.05f);
        bullet.SetUseGravity(false);
        auto& collider = *bullet.GetComponent<SphereCollider>();
        collider.SetIsTrigger(true);
        bool hit = false;
        // Declared after the flag it writes to, so it is released first at the end of each round.
        Subscription s = collider.TriggerEnter().Subscribe(
            [&](Collider* other) { hit = hit || other == &capsule; });
        bullet.SetVelocity({80.0f, 0.0f, 0.0f});
        // Covers about 16 units, enough for the rearmost start at about -7.6 to pass the target
        // completely.
        Seconds(0.2);
        seen += hit ? 1 : 0;
        Object::Destroy(&bullet.GetGameObject());
        runtime.RunFrames(1);
    }
    // Ball and capsule overlap over about 0.8 units, half of one step's travel, so a test at the
    // ends of steps alone would miss about half the shots.
    EXPECT_EQ(seen, kShots);
}

TEST_F(Physics3DTest, CastsFindCollidersByLayerNearestFirstIntoTheBuffer) {
    auto wall = [](const char* name, float x, int layer, bool trigger = false) {
        GameObject& go = Object(name, {x, 0.0f, 0.0f});
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize({0.2f, 4.0f, 4.0f});
        box.SetLayer(layer);
        box.SetIsTrigger(trigger);
    };
    // Made out of order on purpose for the check: the nearest-first result then cannot come from
    // the order of making.
    wall("far", 8.0f, 3);
    wall("near", 2.0f, 3);
    wall("other layer", 4.0f, 5);
    wall("trigger", 6.0f, 3, true);
    std::array<RaycastHit, 8> hits{};
    struct Case {
        const char* label;
        LayerMask mask;
        size_t buffer;
        std::vector<std::string> names;
    } cases[] = {
        {"every layer", LayerMask::All(), 8, {"near", "other layer", "trigger", "far"}},
        {"layer 3", LayerMask::Of({3}), 8, {"near", "trigger", "far"}},
        {"layer 5", LayerMask::Of({5}), 8, {"other layer"}},
        {"no layer", LayerMask::None(), 8, {}},
        {"small buffer keeps the nearest", LayerMask::All(), 2, {"near", "other layer"}},
    };
    for (const Case& c : cases) {
        const int n =
            Physics3D::Linecast({0, 0, 0}, {10, 0, 0}, c.mask, std::span(hits).first(c.buffer));
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            names.push_back(NameOf(hits[static_cast<size_t>(i)]));
        }
        EXPECT_EQ(names, c.names) << c.label;
    }
    Physics3D::Linecast({0, 0, 0}, {10, 0, 0}, LayerMask::All(), hits);
    // The near wall's centre is at 2 and it is 0.2 thick, so the line meets its face at 1.9, with
    // the normal pointing back at the start.
    EXPECT_NEAR(hits[0].Distance, 1.9f, 1e-3f);
    EXPECT_NEAR(hits[0].Normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].Point.x, 1.9f, 1e-3f);

    const RaycastHit nearest = Physics3D::Linecast({0, 0, 0}, {10, 0, 0}, LayerMask::Of({5}));
    EXPECT_STREQ(NameOf(nearest), "other layer");
    // Seen from x = 10, the far wall's face at 8.1 is 1.9 away: a length of 2 reaches it.
    EXPECT_STREQ(NameOf(Physics3D::Raycast({10, 0, 0}, {-1, 0, 0}, 2.0f)), "far");
    EXPECT_STREQ(NameOf(Physics3D::Raycast({10, 0, 0}, {-1, 0, 0}, 1.8f, LayerMask::Of({5}))), "-")
        << "too short";
    Physics3D::SetQueriesHitTriggers(false);
    // The trigger at x = 6 is the first thing on this ray and is now skipped, so the wall at 4
    // answers.
    EXPECT_STREQ(NameOf(Physics3D::Raycast({7, 0, 0}, {-1, 0, 0}, 20.0f)), "other layer");
    // A line without length has no direction to normalise; it must give a miss.
    EXPECT_STREQ(NameOf(Physics3D::Linecast({0, 0, 0}, {0, 0, 0})), "-") << "an empty line";
}

TEST_F(Physics3DTest, IgnoredLayersPassThroughEachOther) {
    Ground(2);
    Rigidbody& ghost = Ball("ghost", {0.0f, 2.0f, 0.0f}, 0.5f, 1);
    Rigidbody& solid = Ball("solid", {3.0f, 2.0f, 0.0f}, 0.5f, 3);
    // Set after the colliders were made, so it has to apply to those that exist already.
    Physics3D::IgnoreLayerCollision(1, 2);
    // Asked with the layers swapped: the pair has no order.
    EXPECT_TRUE(Physics3D::GetIgnoreLayerCollision(2, 1));
    Seconds(2.0);
    // A free fall of 2 s covers almost 20 units, so -2 clearly separates passing through from
    // resting on the ground.
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(Physics3DTest, ADisabledColliderTakesNoPartAndIsFoundAgainWhenEnabled) {
    GameObject& go = Object("wall", {3.0f, 0.0f, 0.0f});
    go.AddComponent<BoxCollider>();
    // Goes through off and on twice, with no frame in between: casts must see each change at once,
    // and the collider must come back a second time too.
    for (int round = 0; round < 2; ++round) {
        go.SetActive(false);
        EXPECT_STREQ(NameOf(Physics3D::Linecast({0, 0, 0}, {10, 0, 0})), "-");
        go.SetActive(true);
        EXPECT_STREQ(NameOf(Physics3D::Linecast({0, 0, 0}, {10, 0, 0})), "wall") << round;
    }
    go.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    runtime.RunFrames(2);
    // The line now runs the other way, so a collider still kept at its old place could not be hit.
    EXPECT_STREQ(NameOf(Physics3D::Linecast({0, 0, 0}, {-10, 0, 0})), "wall") << "moved";
}

TEST_F(Physics3DTest, AHingeAndAConeTwistKeepTheirBodiesJoined) {
    // Two limbs of 1 m along x hung from the world at the origin's height, swinging down.
    auto limb = [](const char* name, float x) -> Rigidbody& {
        GameObject& go = Object(name, {x, 10.0f, 0.0f});
        auto& body = go.AddComponent<Rigidbody>();
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(1.0f);
        capsule.SetDirection(0);
        return body;
    };
    Rigidbody& upper = limb("upper", 0.5f);
    auto& hinge = upper.GetGameObject().AddComponent<HingeJoint>();
    // The limb's centre is at x = 0.5, so this local point is the world point (0, 10, 0) it hangs
    // from.
    hinge.SetAnchor({-0.5f, 0.0f, 0.0f});
    hinge.SetAxis({0.0f, 0.0f, 1.0f});
    Rigidbody& lower = limb("lower", 1.5f);
    auto& cone = lower.GetGameObject().AddComponent<ConeTwistJoint>();
    // The lower limb's near end, at (1, 10, 0), where the upper limb's far end lies at the start.
    cone.SetAnchor({-0.5f, 0.0f, 0.0f});
    cone.SetConnectedBody(&upper);
    cone.SetSpans(60.0f, 60.0f, 20.0f);
    float lowest = 10.0f;
    for (int i = 0; i < 6; ++i) {
        Seconds(0.25);
        // Keeps the lowest of six samples, since the limb may be on its way up again at the last
        // one.
        lowest = std::min(lowest, lower.GetTransform().Position().y);
        const Transform& a = upper.GetTransform();
        const Transform& b = lower.GetTransform();
        // Both joints are checked by carrying their local anchors into the world: the points must
        // stay within 0.05 of each other at every sample.
        EXPECT_LT(glm::distance(a.TransformPoint({-0.5f, 0, 0}), glm::vec3(0, 10, 0)), 0.05f) << i;
        EXPECT_LT(glm::distance(a.TransformPoint({0.5f, 0, 0}), b.TransformPoint({-0.5f, 0, 0})),
                  0.05f)
            << i;
        EXPECT_NEAR(a.Position().z, 0.0f, 1e-3f) << "the hinge swings in its plane";
    }
    EXPECT_LT(lowest, 9.0f) << "it did swing";
}

TEST_F(Physics3DTest, ValuesThatAreNotFiniteAreRefusedNamingTheObject) {
    Rigidbody& body = Ball("crate", {0.0f, 10.0f, 0.0f});
    // Without gravity the velocity stays at 1 along x, so a refused value that got through would
    // show at the end.
    body.SetUseGravity(false);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    LogCapture log;
    EXPECT_FALSE(body.SetVelocity({kNaN, 0.0f, 0.0f}));
    EXPECT_FALSE(body.AddForce({0.0f, std::numeric_limits<float>::infinity(), 0.0f}));
    EXPECT_FALSE(body.AddExplosionForce(kNaN, {0, 0, 0}, 5.0f));
    EXPECT_FALSE(body.SetMass(0.0f));
    EXPECT_FALSE(Physics3D::SetGravity({0.0f, kNaN, 0.0f}));
    // One message for each of the five refusals above, neither more nor fewer.
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
    for (const std::string& m : log.Messages(LogLevel::Error)) {
        // Gravity belongs to no object, so its message has no name to give.
        if (m.find("gravity") == std::string::npos) {
            EXPECT_NE(m.find("'crate'"), std::string::npos) << m;
        }
    }
    log.Clear();
    // A transform takes the value without complaint; the physics notices it when it next reads the
    // pose, hence the frames before the check.
    body.GetTransform().SetPosition({kNaN, 0.0f, 0.0f});
    runtime.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[Physics]: 'crate' was moved to a pose that is not finite "
                             "(position (nan, 0, 0)); the physics keeps its last pose"));
    body.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    runtime.RunFrames(2);
    // The velocity set before the bad pose is still there, and with a finite transform the body
    // simply carries on.
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f) << "the body was not touched";
    EXPECT_TRUE(VectorMath::IsFinite(body.GetTransform().Position()));
}

TEST_F(Physics3DTest, CollidersOfNoSizeAreRefusedWhenMade) {
    GameObject& go = Object("crate", {0.0f, 0.0f, 0.0f});
    LogCapture log;
    auto& box = go.AddComponent<BoxCollider>();
    EXPECT_FALSE(box.SetSize({1.0f, 0.0f, 1.0f}));
    // A refused size leaves the old one in place, here the default of 1.
    EXPECT_EQ(box.Size(), glm::vec3(1.0f));
    auto& sphere = go.AddComponent<SphereCollider>();
    EXPECT_FALSE(sphere.SetRadius(-1.0f));
    EXPECT_FALSE(sphere.SetRadius(kNaN));
    auto& capsule = go.AddComponent<CapsuleCollider>();
    EXPECT_FALSE(capsule.SetHeight(0.0f));
    // The directions are 0, 1 and 2 for x, y and z; 3 is the first one outside.
    EXPECT_FALSE(capsule.SetDirection(3));
    auto& mesh = go.AddComponent<MeshCollider>();
    // Index 2 names a third vertex where there are only two; the next call has enough vertices,
    // but its two indices make no whole triangle.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    // Layers run from 0 to 31, so 32 is the first value refused.
    EXPECT_FALSE(box.SetLayer(32));
    EXPECT_EQ(log.Count(LogLevel::Error), 8u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[Physics]: Engine::BoxCollider of 'crate': size (1, 0, 1) must be "
                             "positive and finite; refused"));
}

// Capsules and balls against boxes take a closed-form contact test: each case comes to rest with
// its core one radius off the ground's top face (flat or sloped), whichever of the two was made
// first, a lying capsule on both ends.
TEST_F(Physics3DTest, CapsulesAndBallsComeToRestOneRadiusOffABox) {
    struct Case {
        const char* label;
        bool capsule;         // else a ball of the capsule's radius
        bool boxFirst;        // the pair's order inside the physics follows the order of making
        int direction;        // the capsule's axis
        float tiltDegrees;    // the body's, about z, at the start
        bool freezeRotation;  // as a character's capsule
        glm::vec3 start;
        glm::vec3 velocity;
        float slopeDegrees;  // the ground's, about z
        float wallX;         // where the centre stops against the wall, or 0 for no check
    };
    const float r = 0.3f;
    // The height of 2 includes the round caps, so the core reaches 0.7 to either side of the
    // centre.
    const float half = 1.0f - r;  // the core's half length
    const Case cases[] = {
        {"upright", true, true, 1, 0, true, {0, 3, 0}, {}, 0, 0},
        {"upright, capsule made first", true, false, 1, 0, true, {0, 3, 0}, {}, 0, 0},
        {"lying along x", true, true, 0, 0, false, {0, 1, 0}, {}, 0, 0},
        {"lying along z, capsule made first", true, false, 2, 0, false, {0, 1, 0}, {}, 0, 0},
        {"tilted, falls over", true, true, 1, 25, false, {0, 2, 0}, {}, 0, 0},
        {"half sunk, pushed out on top", true, true, 1, 0, true, {0, 0.5f, 0}, {}, 0, 0},
        {"upright on a slope, held by friction", true, true, 1, 0, true, {0, 3, 0}, {}, 10, 0},
        {"runs into the wall", true, true, 1, 0, true, {2, 1, 0}, {6, 0, 0}, 0, 5.0f - r},
        {"ball", false, true, 1, 0, false, {0, 2, 0}, {}, 0, 0},
        {"ball, made first", false, false, 1, 0, false, {0, 2, 0}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Runtime again;
        const glm::quat slope = glm::angleAxis(glm::radians(c.slopeDegrees), glm::vec3(0, 0, 1));
        const glm::vec3 groundCentre(0.0f, -0.5f, 0.0f);
        auto ground = [&] {
            GameObject& go = Object("ground", groundCentre);
            go.GetTransform().SetRotation(slope);
            go.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
            // Its near face is at x = 5, so a capsule of radius 0.3 has to stop with its centre at
            // 4.7.
            GameObject& wall = Object("wall", {6.0f, 1.0f, 0.0f});
            wall.AddComponent<BoxCollider>().SetSize({2.0f, 2.0f, 4.0f});
        };
        if (c.boxFirst) {
            ground();
        }
        GameObject& go = Object(c.label, c.start);
        go.GetTransform().SetRotation(
            glm::angleAxis(glm::radians(c.tiltDegrees), glm::vec3(0, 0, 1)));
        auto& body = go.AddComponent<Rigidbody>();
        if (c.freezeRotation) {
            body.SetConstraints(FreezeRotation);
        }
        // Stays zero for a ball, whose two core ends then coincide, so one formula serves both
        // shapes.
        glm::vec3 axis(0.0f);
        if (c.capsule) {
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.SetRadius(r);
            capsule.SetHeight(2.0f);
            capsule.SetDirection(c.direction);
            axis[c.direction] = half;
        } else {
            go.AddComponent<SphereCollider>().SetRadius(r);
        }
        if (!c.boxFirst) {
            ground();
        }
        body.SetVelocity(c.velocity);
        // The ground turns about its centre, so heights are measured along its own normal and the
        // same limits hold on the slope.
        const glm::vec3 up = slope * glm::vec3(0, 1, 0);
        // The heights of the core's ends over the ground's top face.
        auto ends = [&] {
            const glm::vec3 at = go.GetTransform().Position();
            const glm::vec3 along = go.GetTransform().Rotation() * axis;
            // The distance from the ground's centre along the normal, less the half thickness of
            // 0.5, is the height over the top face.
            return glm::vec2(glm::dot(at - along - groundCentre, up) - 0.5f,
                             glm::dot(at + along - groundCentre, up) - 0.5f);
        };
        float tilt = 0.0f;
        for (int frame = 0; frame < 180; ++frame) {
            again.RunFrames(1);
            // Keeps the largest difference over the whole run: a capsule that touched down on one
            // end and levelled out later is still caught.
            tilt = std::max(tilt, std::abs(ends().x - ends().y));
        }

        const glm::vec3 at = go.GetTransform().Position();
        // The lower end counts, since an upright capsule has its other end 1.4 higher.
        EXPECT_NEAR(std::min(ends().x, ends().y), r, 0.02f) << c.label;
        if (c.capsule && c.direction != 1) {
            EXPECT_LT(tilt, 0.01f) << c.label << ": lands and lies on both ends";
        }
        if (c.wallX != 0.0f) {
            EXPECT_NEAR(at.x, c.wallX, 0.02f) << c.label;
        }
        EXPECT_LT(glm::length(body.Velocity()), 0.05f) << c.label << " is at rest";
    }
}

TEST_F(Physics3DTest, AStaticMeshHoldsBodiesUp) {
    GameObject& floor = Object("floor", {0.0f, 0.0f, 0.0f});
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound so that their
    // normals point up.
    floor.AddComponent<MeshCollider>().SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    // Comes down where x equals z, right on the edge the two triangles share; the ray below
    // strikes that edge too, so a gap between them would show.
    Rigidbody& ball = Ball("ball", {1.0f, 3.0f, 1.0f});
    Seconds(3.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_STREQ(NameOf(Physics3D::Raycast({5, 5, 5}, {0, -1, 0}, 10.0f)), "floor");
}

TEST_F(Physics3DTest, TheSameSceneStepsToTheSamePosesTwice) {
    auto run = [] {
        Runtime again;
        Ground();
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 20; ++i) {
            balls.push_back(&Ball("ball", {0.3f * static_cast<float>(i % 5),
                                           1.0f + static_cast<float>(i), 0.1f * i}));
        }
        again.RunFrames(180);
        std::vector<glm::vec3> poses;
        for (Rigidbody* b : balls) {
            poses.push_back(b->GetTransform().Position());
        }
        return poses;
    };
    // Exact equality again: the second run follows in the same process, so anything the first one
    // left behind that affects the solver would show here.
    EXPECT_EQ(run(), run());
}

}  // namespace
