// Characters: joystick movement relative to the camera, the face, the ragdoll and the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/vector_math.h"
#include "engine/physics/physics_3d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render3d/sprite_renderer_3d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/m_input.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_camera.h"
#include "game/components/kit/character_components.h"
#include "game/systems/kit/es_character_face.h"
#include "game/systems/kit/es_character_movement.h"
#include "game/systems/kit/es_character_ragdoll.h"
#include "game/systems/kit/es_character_view.h"
#include "game/systems/kit/es_targeting.h"
#include "tests/game/systems/kit/combat_fixture.h"

namespace CombatTest {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Modules::Input::MInput;
using Brimlet::Modules::Input::MInputSettings;
using Veltra::AppCore::Events;
using Veltra::AppManagers::MCamera;
using Veltra::AppManagers::MCameraSettings;
using Veltra::Systems::ESCharacterFace;
using Veltra::Systems::ESCharacterMovement;
using Veltra::Systems::ESCharacterRagdoll;
using Veltra::Systems::ESCharacterView;
using Veltra::Systems::ESTargeting;

// Adds to the combat arena what character movement needs. StartWithManagers must run before
// Joystick and LookAlong, which use the input and camera it creates. Runner then makes a character
// for the movement system to drive.
struct CharacterTest : CombatFixture {
    // The managers the movement reads: input over a full-screen image, and a camera.
    void StartWithManagers() {
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<RectTransform>().Stretch();
        canvas.AddComponent<Canvas>();
        GameObject& imageObject = GameObject::Create("input image", &canvas.GetTransform());
        imageObject.AddComponent<RectTransform>().Stretch();
        auto& image = imageObject.AddComponent<UIImage>();
        GameObject& inputObject = GameObject::Create("input");
        // The object stays inactive until the settings are in place, so MInput does not come to
        // life without its input image.
        inputObject.SetActive(false);
        input = &inputObject.AddComponent<MInput>();
        MInputSettings settings;
        settings.InputImage = &image;
        input->Configure(std::move(settings));
        inputObject.SetActive(true);

        GameObject& cameraObject = GameObject::Create("camera");
        camera = &cameraObject.AddComponent<Camera>();
        GameObject& cameraManager = GameObject::Create("camera manager");
        // Inactive for the same reason as the input object: MCamera becomes active only once it is
        // fully built.
        cameraManager.SetActive(false);
        MCameraSettings cs;
        cs.MainCamera = camera;
        cameraManager.AddComponent<MCamera>(cs);
        cameraManager.SetActive(true);
        // The camera manager waits for managers this arena does not have before it registers.
        ASSERT_TRUE(runtime.RunUntil([] { return Managers::Resolve<MCamera>() != nullptr; }, 8000));
        // Added only after MCamera can be resolved, as the system reads the camera through the
        // managers. The wait below for Initialized comes after Start, which sets the systems
        // going.
        movement = &systems->AddComponent<ESCharacterMovement>();
        Start();
        ASSERT_TRUE(runtime.RunUntil([this] { return movement->Initialized().Value(); }, 60));
    }
    // Writes the input values directly, with no touches simulated. The active flags are separate
    // from the vectors, so a case can hold a deflected stick that is not in use.
    void Joystick(bool dynamicActive, glm::vec2 dynamic, bool staticActive = false,
                  glm::vec2 fixed = {}) {
        input->DynamicJoystickInputActive.SetValue(dynamicActive);
        input->CurrentDynamicJoystickInput.SetValue(dynamic);
        input->StaticJoystickInputActive.SetValue(staticActive);
        input->CurrentStaticJoystickInput.SetValue(fixed);
    }
    // The result is dereferenced, so forward must be a direction that yields a rotation; a zero
    // vector gives none. Straight down is allowed and used by one case.
    void LookAlong(glm::vec3 forward) {
        camera->GetTransform().SetRotation(*VectorMath::LookRotation(forward));
    }
    // A runner on a floor: a capsule body, its rotation frozen.
    CCharacterMovement& Runner(glm::vec3 at) {
        // The floor is made with the first runner and shared by later ones. Centred at -0.5 with a
        // height of 1, it has its top at y = 0, where the runners are placed.
        if (floor == nullptr) {
            floor = &Wall({0, -0.5f, 0}, {200.0f, 1.0f, 200.0f});
        }
        GameObject& go = GameObject::Create("runner");
        go.GetTransform().SetPosition(at);
        go.AddComponent<Rigidbody>();
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        capsule.SetRadius(0.35f);
        capsule.SetFriction(0.0f);  // it sets its own speed: no grip on the floor
        // Set up last, when the body and the capsule are already on the object. The tests then
        // read RB without assigning it themselves.
        auto& m = go.AddComponent<CCharacterMovement>();
        m.SetUpForEditor();
        return m;
    }

    // Plain pointers that own nothing: the first three are null until StartWithManagers has run,
    // and floor until the first Runner.
    MInput* input = nullptr;
    Camera* camera = nullptr;
    ESCharacterMovement* movement = nullptr;
    GameObject* floor = nullptr;
};

// A full deflection gives a speed of 5. Half up with the camera along +x gives 0.5 * 5 = 2.5 along
// x, since up on the stick means away from the camera.
TEST_F(CharacterTest, TheJoystickDrivesTheCharacterRelativeToTheCamera) {
    struct Case {
        const char* label;
        // Only the horizontal part counts, and its length does not: tilted down by 45 degrees, the
        // camera still gives the full 5. Straight down leaves no horizontal direction, and the
        // runner must stand still.
        glm::vec3 cameraForward;
        // A preference, not a switch. When it is set but the fixed stick is not in use, the
        // dynamic stick still drives; when it is not set, the fixed stick is ignored even while in
        // use.
        bool useStatic;
        bool dynamicActive;
        glm::vec2 dynamic;
        bool staticActive;
        glm::vec2 fixed;
        // The factors are multiplied together: 0.5 and 2 cancel out to the plain 5, a single 2
        // gives 10, and an empty list changes nothing.
        std::vector<float> multipliers;
        // Zero means no cap, not a cap at zero: the doubled case reaches 10 with it. A cap of 3
        // cuts 5 down to 3.
        float maxVelocity;
        // The second component is the expected speed along world z, not y; the vertical speed is
        // left out of the comparison.
        glm::vec2 velocityXZ;
    } cases[] = {
        {"right, camera along +z", {0, 0, 1}, false, true, {1, 0}, false, {}, {}, 0, {5, 0}},
        {"up, camera along +z", {0, 0, 1}, false, true, {0, 1}, false, {}, {}, 0, {0, 5}},
        {"half up, camera along +x",
         {1, 0, 0},
         false,
         true,
         {0, 0.5f},
         false,
         {},
         {},
         0,
         {2.5f, 0}},
        {"camera tilted down, right", {0, -1, 1}, false, true, {1, 0}, false, {}, {}, 0, {5, 0}},
        {"camera straight down", {0, -1, 0}, false, true, {1, 0}, false, {}, {}, 0, {0, 0}},
        {"no joystick in use", {0, 0, 1}, false, false, {1, 0}, false, {}, {}, 0, {0, 0}},
        {"multipliers 0.5 and 2", {0, 0, 1}, false, true, {1, 0}, false, {}, {0.5f, 2}, 0, {5, 0}},
        {"no cap at 0, doubled", {0, 0, 1}, false, true, {1, 0}, false, {}, {2}, 0, {10, 0}},
        {"capped at 3", {0, 0, 1}, false, true, {1, 0}, false, {}, {}, 3, {3, 0}},
        {"fixed joystick preferred, not in use",
         {0, 0, 1},
         true,
         true,
         {1, 0},
         false,
         {0, 1},
         {},
         0,
         {5, 0}},
        {"fixed joystick preferred and in use",
         {0, 0, 1},
         true,
         true,
         {1, 0},
         true,
         {0, 1},
         {},
         0,
         {0, 5}},
        {"fixed joystick in use, not preferred",
         {0, 0, 1},
         false,
         true,
         {1, 0},
         true,
         {0, 1},
         {},
         0,
         {5, 0}},
    };
    StartWithManagers();
    for (const Case& c : cases) {
        LookAlong(c.cameraForward);
        movement->UseStaticJoystick = c.useStatic;
        CCharacterMovement& runner = Runner({0, 0, 0});
        runner.VelocityMultipliers = c.multipliers;
        runner.MaxVelocity = c.maxVelocity;
        Joystick(c.dynamicActive, c.dynamic, c.staticActive, c.fixed);
        // Half a second lets the runner get up to its steady speed before it is measured.
        Seconds(0.5);
        const glm::vec3 v = runner.RB->Velocity();
        // A camera looking straight down leaves a zero-length direction, which would become NaN if
        // it were normalised; the finite checks on velocity and position guard against that.
        EXPECT_TRUE(VectorMath::IsFinite(v)) << c.label;
        EXPECT_NEAR(v.x, c.velocityXZ.x, 1e-3f) << c.label;
        EXPECT_NEAR(v.z, c.velocityXZ.y, 1e-3f) << c.label;
        EXPECT_TRUE(VectorMath::IsFinite(runner.GetTransform().Position())) << c.label;
        // The cases share one runtime. The old runner is destroyed and the stick released, and two
        // frames pass, so that the next runner starts at the same spot with nothing left over.
        Object::Destroy(&runner.GetGameObject());
        Joystick(false, {});
        runtime.RunFrames(2);
    }
}

TEST_F(CharacterTest, ARunnerTurnsToItsMotionAndStopsWithoutRisingWhenTheInputEnds) {
    StartWithManagers();
    LookAlong({0, 0, 1});
    CCharacterMovement& runner = Runner({0, 0, 0});
    Joystick(true, {1, 0});
    Seconds(0.5);
    // The character's forward is its local +z, so turning it into world space gives the facing.
    // Stick right with the camera along +z means motion, and so facing, along +x.
    const glm::vec3 facing = runner.GetTransform().TransformDirection({0, 0, 1});
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
    // Half a second at speed 5 covers 2.5 units at most; 1.5 leaves room for a late start.
    EXPECT_GT(runner.GetTransform().Position().x, 1.5f);
    runner.RB->SetVelocity({5.0f, 4.0f, 0.0f});  // thrown up while running
    Joystick(false, {});
    // One frame is enough for both effects. The sideways speed must be exactly 0, while the
    // vertical one may already be below 0 because gravity goes on pulling.
    runtime.RunFrames(1);
    EXPECT_LE(runner.RB->Velocity().y, 0.0f) << "the upward speed is cut when the input drops";
    EXPECT_EQ(runner.RB->Velocity().x, 0.0f);
    Seconds(0.5);
    EXPECT_NEAR(glm::length(glm::vec2(runner.RB->Velocity().x, runner.RB->Velocity().z)), 0.0f,
                1e-4f);
    // Without input there is no direction to turn to, so the rotation must be left alone rather
    // than reset.
    const glm::vec3 stillFacing = runner.GetTransform().TransformDirection({0, 0, 1});
    EXPECT_NEAR(stillFacing.x, 1.0f, 1e-3f) << "standing keeps the last rotation";
}

// ---- ragdoll ----

struct RagdollTest : CombatFixture {
    // The system is added here, before the characters are made and before a test calls Start.
    RagdollTest() { systems->AddComponent<ESCharacterRagdoll>(); }
    // A character with an animator, a main capsule, and five bones under its root.
    CCharacterRagdoll& Ragdoll(glm::vec3 at) {
        GameObject& go = GameObject::Create("character");
        go.GetTransform().SetPosition(at);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetUseGravity(false);  // held where it stands: only the bones move here
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        capsule.SetLayer(kCharacterLayer);
        auto& ragdoll = go.AddComponent<CCharacterRagdoll>();
        ragdoll.Anim = &go.AddComponent<Animator>();
        ragdoll.MainRB = &body;
        ragdoll.MainCollider = &capsule;
        GameObject& root = GameObject::Create("hips", &go.GetTransform());
        root.GetTransform().SetLocalPosition({0, 1, 0});
        ragdoll.RagdollRoot = &root.GetTransform();
        // Offsets from the hips, which sit at y = 1. The order matters, as the tests pick bones by
        // their index in the list built from it.
        const glm::vec3 bones[] = {
            {0, 0, 0}, {0, 0.5f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}, {0, -0.6f, 0.1f}};
        for (glm::vec3 p : bones) {
            GameObject& bone = GameObject::Create("bone", &root.GetTransform());
            bone.GetTransform().SetLocalPosition(p);
            bone.AddComponent<Rigidbody>().SetMass(5.0f);
            auto& s = bone.AddComponent<SphereCollider>();
            s.SetRadius(0.12f);
            s.SetLayer(kBulletLayer + 1);
        }
        // The first bone sits right at the centre of the main capsule. Without this the bones and
        // the capsule would count as touching from the start and push at each other.
        Physics3D::IgnoreLayerCollision(kBulletLayer + 1, kCharacterLayer);
        // The list is a snapshot, so it is taken once the root is set and the bones exist; a later
        // change of the root needs another call.
        ragdoll.ListAllRBs();
        return ragdoll;
    }
    // World positions in list order. Each entry is dereferenced, so this is for characters whose
    // bones are all still alive.
    static std::vector<glm::vec3> Bones(const CCharacterRagdoll& r) {
        std::vector<glm::vec3> out;
        for (const auto& b : r.AllRagdollRBs) {
            out.push_back(b->GetTransform().Position());
        }
        return out;
    }
};

TEST_F(RagdollTest, ListingTakesEveryBodyUnderTheRootDepthFirstAndNothingWithoutARoot) {
    // The five bones are siblings under the hips, so the order checked here is the order they were
    // created in. The hips have no body of their own and add no entry.
    CCharacterRagdoll& ragdoll = Ragdoll({0, 0, 0});
    ASSERT_EQ(ragdoll.AllRagdollRBs.size(), 5u);
    EXPECT_EQ(ragdoll.AllRagdollRBs[0]->GetTransform().LocalPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(ragdoll.AllRagdollRBs[4]->GetTransform().LocalPosition(), glm::vec3(0, -0.6f, 0.1f));
    // Listing again without a root has to clear the earlier entries, not keep them.
    ragdoll.RagdollRoot = nullptr;
    ragdoll.ListAllRBs();
    EXPECT_TRUE(ragdoll.AllRagdollRBs.empty());
}

TEST_F(RagdollTest, TheRagdollTakesOverFromTheAnimatorAndGivesBack) {
    CCharacterRagdoll& ragdoll = Ragdoll({0, 0, 0});
    Start();
    // The two sides swap roles. While active, the animator is off, the main body kinematic, its
    // collider a trigger and the bones dynamic; inactive is the reverse. It is called straight
    // after SetValue, so the change must be complete by then.
    auto check = [&](bool active, const char* label) {
        EXPECT_EQ(ragdoll.Anim->Enabled(), !active) << label;
        EXPECT_EQ(ragdoll.MainRB->IsKinematic(), active) << label;
        EXPECT_EQ(ragdoll.MainCollider->IsTrigger(), active) << label;
        for (const auto& bone : ragdoll.AllRagdollRBs) {
            EXPECT_EQ(bone->IsKinematic(), !active) << label;
        }
    };
    check(false, "inactive at first");
    ragdoll.ActiveRagdoll.SetValue(true);
    check(true, "active");
    // There is no floor here. The first bone starts at y = 1 and falls freely, so a second takes
    // it far below 0.9.
    Seconds(1.0);
    EXPECT_LT(ragdoll.AllRagdollRBs[0]->GetTransform().Position().y, 0.9f) << "it falls";
    ragdoll.ActiveRagdoll.SetValue(false);
    check(false, "inactive again");
    // The bones were falling just before. Giving back must clear that speed to exactly zero, not
    // merely make them kinematic.
    for (const auto& bone : ragdoll.AllRagdollRBs) {
        EXPECT_EQ(bone->Velocity(), glm::vec3(0.0f));
    }
}

// Two characters keep the halves of the test apart: the first is hit while inactive, the second,
// 10 units away, while active.
TEST_F(RagdollTest, AHitMovesNoBoneWhileInactiveAndEveryBoneAwayWhileActive) {
    Wall({0, -0.5f, 0}, {50, 1, 50});
    CCharacterRagdoll& ragdoll = Ragdoll({0, 0, 0});
    CCharacterRagdoll& other = Ragdoll({10, 0, 0});
    Start();
    const std::vector<glm::vec3> before = Bones(ragdoll);
    ragdoll.AddHitForce.Execute({1, 0, 0});
    Seconds(0.5);
    EXPECT_EQ(Bones(ragdoll), before) << "ignored while the animator is in charge";
    ragdoll.ActiveRagdoll.SetValue(true);
    EXPECT_EQ(Bones(ragdoll), before) << "and not kept for later";

    other.ActiveRagdoll.SetValue(true);
    runtime.RunFrames(1);
    const std::vector<glm::vec3> start = Bones(other);
    // The reference point lies one unit from the character's position, against the hit. For the
    // character at x = 10 that is (9, 0, 0), and the bone at about (9.6, 1.4, 0) must move roughly
    // along (0.6, 1.4, 0).
    const glm::vec3 from = other.GetTransform().Position() - glm::vec3(1, 0, 0);
    other.AddHitForce.Execute({1, 0, 0});
    runtime.RunFrames(3);
    const std::vector<glm::vec3> after = Bones(other);
    for (size_t i = 0; i < after.size(); ++i) {
        // Both checks are needed. A move of (-0.1, 0.5, 0) by that same bone gives a dot product
        // of -0.06 + 0.7, which is positive, though it goes against the hit; the check on x
        // catches it.
        const glm::vec3 moved = after[i] - start[i];
        EXPECT_GT(glm::dot(moved, start[i] - from), 0.0f) << "bone " << i;
        EXPECT_GT(moved.x, 0.0f) << "bone " << i << " goes with the hit";
    }
}

TEST_F(RagdollTest, ABoneThatIsGoneIsSkipped) {
    CCharacterRagdoll& ragdoll = Ragdoll({0, 0, 0});
    Start();
    // The bone goes after listing, so its entry stays in the list and reads as null. The other
    // indices do not shift, which is why entry 1 can still be checked below.
    Object::Destroy(&ragdoll.AllRagdollRBs[2]->GetGameObject());
    runtime.RunFrames(1);
    ragdoll.ActiveRagdoll.SetValue(true);
    ragdoll.AddHitForce.Execute({0, 0, 1});
    Seconds(0.2);
    EXPECT_EQ(ragdoll.AllRagdollRBs[2].Get(), nullptr);
    EXPECT_FALSE(ragdoll.AllRagdollRBs[1]->IsKinematic());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// ---- face ----

TEST_F(CombatFixture, TheFaceShowsTheSpriteOfItsExpressionAndIsIdleWhenEnabled) {
    systems->AddComponent<ESCharacterFace>();
    GameObject& go = GameObject::Create("face");
    auto& face = go.AddComponent<CCharacterFace>();
    face.FaceSR = &go.AddComponent<SpriteRenderer3D>();
    auto idle = std::make_shared<Sprite>(Image(2, 2), 100.0f, glm::vec2(0.5f), "idle");
    auto scared = std::make_shared<Sprite>(Image(2, 2), 100.0f, glm::vec2(0.5f), "scared");
    face.FaceSprites.InsertOrAssign(FaceExpression::Idle, idle);
    face.FaceSprites.InsertOrAssign(FaceExpression::Scared, scared);
    Start();
    // No expression has been set yet: the idle sprite comes from enabling the face alone.
    EXPECT_EQ(face.FaceSR->GetSprite(), idle);
    face.CurrentExpression.SetValue(FaceExpression::Scared);
    EXPECT_EQ(face.FaceSR->GetSprite(), scared);
    // Dead has no entry in FaceSprites. The renderer must then be emptied instead of going on
    // showing the scared sprite.
    face.CurrentExpression.SetValue(FaceExpression::Dead);
    EXPECT_EQ(face.FaceSR->GetSprite(), nullptr) << "no sprite for it";
    // The expression stands at Dead before the component goes off and on, so the Idle found
    // afterwards can only come from enabling.
    face.Disable();
    face.Enable();
    EXPECT_EQ(face.CurrentExpression.Value(), FaceExpression::Idle);
}

// ---- view ----

struct ViewTest : CombatFixture {
    // The targeting system serves the gun tests: they put a CTargeting beside the view and expect
    // AimTargetT to follow what it finds.
    ViewTest() {
        systems->AddComponent<ESTargeting>();
        systems->AddComponent<ESCharacterView>();
    }
    CCharacterView& View(const char* name, bool withGun, glm::vec3 at = {}) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetPosition(at);
        auto& view = go.AddComponent<CCharacterView>();
        view.WithGun = withGun;
        view.Anim = &go.AddComponent<Animator>();
        // The animator needs a state for each name a test may see played. The clips hold no
        // motion, but their length of 1 s matters: the hit reaction's return is timed by it.
        for (const char* state :
             {"Breathing Idle", "Rifle Idle", "Running", "Rifle Run", "Sweep Fall", "Rejected",
              "Chicken Dance", "Ymca Dance", "Samba Dancing", "Hit Reaction Run",
              "Hit Reaction Idle", "Hit On Side Of Body"}) {
            auto clip = std::make_shared<AnimationClip>();
            clip->Name = state;
            clip->Length = 1.0f;
            view.Anim->AddState(state, clip);
        }
        // Legs and chest are separate children, so the view can turn them independently of each
        // other.
        view.BottomBodyTransform = &GameObject::Create("legs", &go.GetTransform()).GetTransform();
        GameObject& upper = GameObject::Create("chest", &go.GetTransform());
        upper.GetTransform().SetLocalPosition({0, 1.2f, 0});
        view.UpperBodyTransform = &upper.GetTransform();
        return view;
    }
    // During a fade the state being faded to counts as playing, so a test can check a change on
    // the next frame without waiting for the fade to end.
    static std::string Playing(const CCharacterView& v) {
        return v.Anim->IsInTransition(0) ? v.Anim->NextStateName() : v.Anim->CurrentStateName();
    }
    // Yaw of the part's forward in degrees, with +x at 90 and -x at -90. The fallback 999 lies
    // outside the range of yaws, so a forward without a yaw fails the comparison.
    static float Yaw(const Transform* t) {
        return VectorMath::YawDegreesOf(t->TransformDirection({0, 0, 1}), 999.0f);
    }
};

TEST_F(ViewTest, EachStateFadesToItsAnimation) {
    struct Case {
        CharacterViewStates state;
        bool withGun;
        std::vector<std::string> animations;  // one of these
    } cases[] = {
        {CharacterViewStates::Showcase, false, {"Breathing Idle"}},
        {CharacterViewStates::Showcase, true, {"Rifle Idle"}},
        {CharacterViewStates::Dead, false, {"Sweep Fall"}},
        {CharacterViewStates::Disappointed, true, {"Rejected"}},
        {CharacterViewStates::Dance, false, {"Chicken Dance", "Ymca Dance", "Samba Dancing"}},
        {CharacterViewStates::Gameplay, false, {"Breathing Idle"}},
        {CharacterViewStates::Gameplay, true, {"Rifle Idle"}},
    };
    Start();
    for (const auto& c : cases) {
        CCharacterView& view = View("character", c.withGun);
        runtime.RunFrames(1);
        // Setting Dead first makes the next SetValue a real change, whatever state a new view
        // starts in. In the Dead row itself this first call does the work.
        view.CurrentState.SetValue(CharacterViewStates::Dead);
        view.CurrentState.SetValue(c.state);
        runtime.RunFrames(1);
        const std::string playing = Playing(view);
        // Dance may pick any of its three animations, so the one playing only has to be among
        // those listed.
        EXPECT_NE(std::find(c.animations.begin(), c.animations.end(), playing), c.animations.end())
            << static_cast<int>(c.state) << " plays " << playing;
        Object::Destroy(&view.GetGameObject());
        runtime.RunFrames(1);
    }
}

TEST_F(ViewTest, TheRoundStartSwitchesToGameplayOnceAndSkipsACharacterAlreadyGone) {
    CCharacterView& stays = View("stays", false);
    CCharacterView& goes = View("goes", false);
    Start();
    // The view is destroyed after Start but before the event, so the round start must cope with a
    // character that it knew and that is now gone.
    Object::Destroy(&goes.GetGameObject());
    runtime.RunFrames(1);
    Events::RoundStarted().Execute();
    EXPECT_EQ(stays.CurrentState.Value(), CharacterViewStates::Gameplay);
    // Moved off Gameplay by hand, so that a second switch would show.
    stays.CurrentState.SetValue(CharacterViewStates::Dance);
    Events::RoundStarted().Execute();
    EXPECT_EQ(stays.CurrentState.Value(), CharacterViewStates::Dance) << "only the first round";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ViewTest, GameplayRunsAndStandsByTheBodysSpeed) {
    CCharacterView& view = View("runner", false);
    auto& body = view.GetGameObject().AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    CCharacterView& still = View("no body", false);
    Start();
    view.CurrentState.SetValue(CharacterViewStates::Gameplay);
    still.CurrentState.SetValue(CharacterViewStates::Gameplay);
    // The vertical 3.0 must be dropped: CurrentVelocity keeps (2.5, 0, 0), and SPEED becomes 0.5,
    // a fifth of the horizontal speed.
    body.SetVelocity({2.5f, 3.0f, 0.0f});
    runtime.RunFrames(3);
    EXPECT_EQ(view.CurrentVelocity, glm::vec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(Playing(view), "Running");
    EXPECT_FLOAT_EQ(view.Anim->GetFloat(ESCharacterView::SPEED), 0.5f);
    // A speed of 0.1 still counts as standing. SPEED has to return to 1, or the idle animation
    // would keep the factor of the run.
    body.SetVelocity({0.1f, 0.0f, 0.0f});
    runtime.RunFrames(2);
    EXPECT_EQ(Playing(view), "Breathing Idle");
    EXPECT_FLOAT_EQ(view.Anim->GetFloat(ESCharacterView::SPEED), 1.0f);
    // A view without a Rigidbody has a velocity of zero, and so it stands.
    EXPECT_EQ(still.CurrentVelocity, glm::vec3(0.0f));
    EXPECT_EQ(Playing(still), "Breathing Idle");
}

TEST_F(ViewTest, AHitReactionPlaysAndFadesBackShortlyBeforeItsClipEnds) {
    CCharacterView& view = View("character", false);
    Start();
    view.CurrentState.SetValue(CharacterViewStates::Gameplay);
    // Lets the fade into Gameplay finish, so that the hit reaction starts from a settled state.
    Seconds(0.5);
    view.PlayHitReaction.Execute();
    runtime.RunFrames(1);
    EXPECT_EQ(Playing(view), "Hit On Side Of Body");
    Seconds(0.7);  // the clip lasts 1 s: back after 0.8
    EXPECT_EQ(Playing(view), "Hit On Side Of Body");
    // Now about 0.9 s in: past the return at 0.8, but before the end of the 1 s clip. The idle
    // animation is thus due to the early return, not to the clip running out.
    Seconds(0.2);
    EXPECT_EQ(Playing(view), "Breathing Idle");
}

// Dead is set 0.3 s into the reaction, while its return is still due at 0.8. The 1.5 s that follow
// run well past that moment, so a return left pending would replace the fall with an idle
// animation.
TEST_F(ViewTest, ALeavingStateCancelsAPendingReturnFromAHitReaction) {
    CCharacterView& view = View("character", false);
    Start();
    view.CurrentState.SetValue(CharacterViewStates::Gameplay);
    Seconds(0.5);
    view.PlayHitReaction.Execute();
    Seconds(0.3);
    view.CurrentState.SetValue(CharacterViewStates::Dead);
    Seconds(1.5);
    EXPECT_EQ(Playing(view), "Sweep Fall");
}

TEST_F(ViewTest, AGunCharacterTurnsItsBodyToAimAtItsTargetAndKeepsItWithoutOne) {
    CCharacterView& view = View("gunner", true);
    auto& targeting = view.GetGameObject().AddComponent<CTargeting>();
    // Group 1 is also the group the foe is created with; that match is what makes it a target.
    targeting.TargetGroupsIndexes->assign({1});
    GameObject& foe = Character("foe", {10, 0, 0}, 1);
    Start();
    view.CurrentState.SetValue(CharacterViewStates::Gameplay);
    // Two seconds leave time both for the target to be found and for the body to turn to it. The
    // foe lies along +x, a yaw of 90.
    Seconds(2.0);
    ASSERT_EQ(view.AimTargetT.Get(), &foe.GetTransform());
    // Standing: both parts face the target turned by the idle aim angle (the rifle's hold).
    EXPECT_NEAR(Yaw(view.UpperBodyTransform), 90.0f + view.AdditionalIdleAimAngle, 0.5f);
    EXPECT_NEAR(Yaw(view.BottomBodyTransform), 90.0f + view.AdditionalIdleAimAngle, 0.5f);
    // Only the target component goes off; the foe's object lives on. It must stop counting as a
    // target all the same.
    foe.GetComponent<CShootingTarget>()->Disable();
    Seconds(1.0);
    EXPECT_EQ(view.AimTargetT.Get(), nullptr);
    EXPECT_NEAR(Yaw(view.UpperBodyTransform), 90.0f + view.AdditionalIdleAimAngle, 0.5f)
        << "standing without a target keeps its aim";
}

TEST_F(ViewTest, RunningAwayFromTheTargetTurnsTheLegsAndPlaysTheRunBackwards) {
    CCharacterView& view = View("gunner", true);
    auto& body = view.GetGameObject().AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    auto& targeting = view.GetGameObject().AddComponent<CTargeting>();
    targeting.TargetGroupsIndexes->assign({1});
    // Raised so that the foe, 20 units away, is well within range.
    targeting.ShootingRange = 100.0f;
    Character("foe", {-20, 0, 0}, 1);
    Start();
    view.CurrentState.SetValue(CharacterViewStates::Gameplay);
    body.SetVelocity({5.0f, 0.0f, 0.0f});  // running along +x, the target behind at -x
    Seconds(1.0);
    // A negative SPEED runs the animation in reverse; only the sign is checked, not the size.
    EXPECT_LT(view.Anim->GetFloat(ESCharacterView::SPEED), 0.0f);
    // The target lies along -x, a yaw of -90, while the motion is along +x. Unlike standing,
    // running adds no idle aim angle to the legs.
    EXPECT_NEAR(Yaw(view.BottomBodyTransform), -90.0f, 1.0f) << "the legs face the target";
}

}  // namespace
}  // namespace CombatTest
