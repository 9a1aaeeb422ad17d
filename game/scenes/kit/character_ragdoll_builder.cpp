// The mannequin's ragdoll: one table of bones, each body shaped and jointed from the rest pose.
#include "game/scenes/kit/character_ragdoll_builder.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "game/components/kit/character_components.h"

namespace Veltra::Scenes::KitArena {
namespace {

enum class Link { None, Cone, Hinge };
// A trunk part (box or ball) is jointed where the part below it ends; a limb at its own node.
enum class Shape { Box, Ball, Capsule };

struct BoneDef {
    const char* Node;
    Shape Form;
    const char* Parent;  // the bone it hangs from, by node
    const char* End;     // the node where the limb ends; null: it goes on by `Reach` of its length
    float Reach;         // for a limb without an end node: its length, by its parent's
    float Below;         // how far a trunk box reaches below its node
    float Radius;
    float Mass;
    Link Joint;
    // Cone-twist: swing, swing, twist; hinge: min, max (degrees about the lateral axis).
    std::array<float, 3> Limits;
};

// The pelvis and chest are boxes round their nodes; the head a ball; the limbs capsules from
// their node to the next. Light limbs and a heavy trunk keep the joints from stretching.
// clang-format off
constexpr std::array<BoneDef, 11> kBones = {{
    // node        form            parent        end           reach below radius mass  joint        limits
    {"Hips",       Shape::Box,     nullptr,      "Spine",      0,    0.1,  0.14,  3.0, Link::None,  {0, 0, 0}},
    {"Chest",      Shape::Box,     "Hips",       "Neck",       0,    0.18, 0.14,  3.0, Link::Cone,  {25, 25, 20}},
    {"Head",       Shape::Ball,    "Chest",      nullptr,      0,    0,    0.12,  1.0, Link::Cone,  {35, 35, 40}},
    {"UpperArm.L", Shape::Capsule, "Chest",      "LowerArm.L", 0,    0,    0.05,  0.7, Link::Cone,  {80, 80, 30}},
    {"LowerArm.L", Shape::Capsule, "UpperArm.L", nullptr,      0.85, 0,    0.045, 0.5, Link::Hinge, {-130, 0, 0}},
    {"UpperArm.R", Shape::Capsule, "Chest",      "LowerArm.R", 0,    0,    0.05,  0.7, Link::Cone,  {80, 80, 30}},
    {"LowerArm.R", Shape::Capsule, "UpperArm.R", nullptr,      0.85, 0,    0.045, 0.5, Link::Hinge, {-130, 0, 0}},
    {"UpperLeg.L", Shape::Capsule, "Hips",       "LowerLeg.L", 0,    0,    0.07,  1.5, Link::Cone,  {50, 30, 20}},
    {"LowerLeg.L", Shape::Capsule, "UpperLeg.L", "Foot.L",     0,    0,    0.06,  1.0, Link::Hinge, {0, 130, 0}},
    {"UpperLeg.R", Shape::Capsule, "Hips",       "LowerLeg.R", 0,    0,    0.07,  1.5, Link::Cone,  {50, 30, 20}},
    {"LowerLeg.R", Shape::Capsule, "UpperLeg.R", "Foot.R",     0,    0,    0.06,  1.0, Link::Hinge, {0, 130, 0}},
}};
// clang-format on

glm::vec3 At(const glm::mat4& m) {
    return glm::vec3(m[3]);
}

// A frame at `origin` whose y runs along `along` and whose x is the model's x (the body's
// side to side, the turning axis of elbows and knees) as nearly as it can be.
glm::mat4 Frame(glm::vec3 origin, glm::vec3 along) {
    const glm::vec3 y = glm::normalize(along);
    glm::vec3 x = glm::vec3(1, 0, 0) - y * y.x;
    x = glm::length(x) > 1e-4f ? glm::normalize(x) : glm::vec3(0, 0, 1);
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

struct Built {
    int Node = -1;
    glm::vec3 Start{0.0f};  // where the bone meets its parent, in model space
    glm::vec3 Along{0.0f};  // from its node to its end
    Engine::Rigidbody* Body = nullptr;
};

}  // namespace

// On the animator's object: the bones wait apart from it, and go when it goes.
class RagdollBonesOwner final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Scenes::KitArena::RagdollBonesOwner, Engine::Behaviour)
public:
    Engine::Ref<Engine::GameObject> Bones;

protected:
    void OnDestroy() override {
        if (Engine::GameObject* bones = Bones.Get()) {
            Engine::Object::Destroy(bones);
        }
    }
};

bool BuildCharacterRagdoll(Components::CCharacterRagdoll& ragdoll, Engine::Animator& anim,
                           int layer) {
    const Engine::Skeleton* skeleton = anim.GetSkeleton();
    const std::string who = anim.GetGameObject().Name();
    if (skeleton == nullptr) {
        Engine::Log::Error("The ragdoll of '" + who + "': its animator has no skeleton");
        return false;
    }
    std::vector<glm::mat4> rest(static_cast<size_t>(skeleton->NodeCount()));
    skeleton->ComputeGlobals(skeleton->Rest, rest);

    Engine::GameObject& root = Engine::GameObject::Create(who + " ragdoll");
    const glm::vec3 park(0.0f, -kRagdollParkDepth, 0.0f);
    root.GetTransform().SetPosition(anim.GetTransform().Position() + park);
    ragdoll.RagdollRoot = &root.GetTransform();
    anim.GetGameObject().AddComponent<RagdollBonesOwner>().Bones =
        Engine::Ref<Engine::GameObject>(&root);
    ragdoll.Bones.clear();
    std::array<Built, kBones.size()> built{};
    const glm::mat4 model =
        glm::translate(glm::mat4(1.0f), park) * anim.GetTransform().LocalToWorldMatrix();
    for (size_t i = 0; i < kBones.size(); ++i) {
        const BoneDef& def = kBones[i];
        const int node = skeleton->FindNode(def.Node);
        const int end = def.End != nullptr ? skeleton->FindNode(def.End) : -1;
        const Built* parent = nullptr;
        for (size_t p = 0; p < i && def.Parent != nullptr; ++p) {
            if (built[p].Body != nullptr && std::string(kBones[p].Node) == def.Parent) {
                parent = &built[p];
            }
        }
        if (node < 0 || (def.End != nullptr && end < 0) || (def.Parent != nullptr && !parent)) {
            continue;
        }
        const glm::vec3 origin = At(rest[static_cast<size_t>(node)]);
        const glm::vec3 along = end >= 0 ? At(rest[static_cast<size_t>(end)]) - origin
                                : def.Reach > 0.0f && parent != nullptr
                                    ? parent->Along * def.Reach
                                    : glm::vec3(0.0f, 2.0f * def.Radius, 0.0f);
        const float length = glm::length(along);
        if (length < 1e-4f) {
            continue;
        }
        const glm::mat4 frame = Frame(origin, along);

        Engine::GameObject& go = Engine::GameObject::Create(def.Node, &root.GetTransform());
        const glm::mat4 world = model * frame;
        go.GetTransform().SetPosition(At(world));
        go.GetTransform().SetRotation(glm::normalize(glm::quat_cast(glm::mat3(world))));
        const glm::mat4 toFrame = glm::inverse(frame);
        if (def.Form == Shape::Ball) {
            auto& ball = go.AddComponent<Engine::SphereCollider>();
            ball.SetRadius(def.Radius);
            ball.SetCenter({0.0f, def.Radius * 0.8f, 0.0f});
            ball.SetLayer(layer);
        } else if (def.Form == Shape::Box) {
            auto& box = go.AddComponent<Engine::BoxCollider>();
            box.SetSize({def.Radius * 2.0f, length + def.Below, def.Radius * 1.4f});
            box.SetCenter({0.0f, (length - def.Below) * 0.5f, 0.0f});
            box.SetLayer(layer);
        } else {
            auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
            capsule.SetRadius(def.Radius);
            capsule.SetHeight(length + def.Radius);
            capsule.SetCenter({0.0f, length * 0.5f, 0.0f});
            capsule.SetLayer(layer);
        }
        auto& body = go.AddComponent<Engine::Rigidbody>();
        body.SetMass(def.Mass);
        body.SetIsKinematic(true);
        body.SetDrag(0.1f);
        body.SetAngularDrag(0.6f);
        if (parent != nullptr) {
            const glm::vec3 joint =
                def.Form == Shape::Capsule ? origin : parent->Start + parent->Along;
            const glm::vec3 anchor = glm::vec3(toFrame * glm::vec4(joint, 1.0f));
            if (def.Joint == Link::Hinge) {
                auto& hinge = go.AddComponent<Engine::HingeJoint>();
                hinge.SetConnectedBody(parent->Body);
                hinge.SetAnchor(anchor);
                hinge.SetAxis({1.0f, 0.0f, 0.0f});
                hinge.SetLimits(def.Limits[0], def.Limits[1]);
                hinge.SetUseLimits(true);
            } else {
                auto& cone = go.AddComponent<Engine::ConeTwistJoint>();
                cone.SetConnectedBody(parent->Body);
                cone.SetAnchor(anchor);
                cone.SetAxis({0.0f, 1.0f, 0.0f});
                cone.SetSpans(def.Limits[0], def.Limits[1], def.Limits[2]);
            }
        }
        built[i] = {node, origin, along, &body};
        Components::RagdollBone bone;
        bone.Node = node;
        bone.Body = Engine::Ref<Engine::Rigidbody>(&body);
        bone.BodyInNode = glm::inverse(rest[static_cast<size_t>(node)]) * frame;
        ragdoll.Bones.push_back(bone);
    }
    ragdoll.ListAllRBs();
    if (ragdoll.Bones.empty()) {
        ragdoll.RagdollRoot = nullptr;
        Engine::Object::Destroy(&root);
        Engine::Log::Error("The ragdoll of '" + who + "': its skeleton has none of the bones");
        return false;
    }
    return true;
}

}  // namespace Veltra::Scenes::KitArena
