// World3D: the 3-D physics world of the current runtime. One Object3D per collision object: a
// Rigidbody with the collider of its object, or a collider alone (static). Structure changes
// (enables, shapes, layers) are rebuilt lazily before the next step or cast; disables take
// effect at once, so nothing in the world outlives its component.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_3d.h"
#include "engine/physics/rigidbody.h"

class btCollisionDispatcher;
class btDiscreteDynamicsWorld;

namespace Engine {
class Collider;
class GameObject;
class Joint;
class Transform;
}  // namespace Engine

namespace Engine::detail {

// What the engine's world is stepped with beyond Bullet's defaults, so that a bare world can be
// measured alike: the closed-form sphere-box and capsule-box contacts, and static bounds refreshed
// only when a static collider moves.
void ConfigureNativeWorld(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher);

struct Native3D;
struct NativeObject3D;
struct NativeJoint3D;

struct Object3D {
    Rigidbody* Body = nullptr;  // null for a static collider
    Collider* Shape = nullptr;  // null for a body without a collider
    std::unique_ptr<NativeObject3D> Native;
    uint64_t Id = 0;           // creation order: pairs and events are sorted by it
    int Depth = 0;             // in the hierarchy: parents are written back first
    glm::vec3 Center{0.0f};    // the shape's offset, scaled, in the object's frame
    glm::vec3 Position{0.0f};  // the object's pose after the last step
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 PreviousPosition{0.0f};  // and after the one before, for drawing
    glm::quat PreviousRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool SweepsAsTrigger = false;  // a trigger on a moving body
    ~Object3D();
};

struct Joint3D {
    Joint* Owner = nullptr;
    std::unique_ptr<NativeJoint3D> Native;
    Object3D* A = nullptr;
    Object3D* B = nullptr;
    ~Joint3D();
};

class World3D final : public FixedStepStage {
public:
    // The world of the current runtime, made on first use.
    static World3D& Get();
    // Null without a runtime or before the first use.
    static World3D* TryGet();

    World3D();
    ~World3D() override;

    void RunStep(double deltaTime) override;
    // Builds what changed since the last step or cast.
    void Sync();

    // Membership.
    void MarkDirty(GameObject& object);
    void Detach(Rigidbody& body);
    void Detach(Collider& collider);
    void MarkDirty(Joint& joint);
    void Detach(Joint& joint);
    // In-place changes of a built body or collider.
    void ApplyBodySettings(Rigidbody& body);
    void ApplyKinematic(Rigidbody& body);
    // The trigger flag and the friction.
    void ApplyTrigger(Collider& collider);

    // Body state; `object` has a native body.
    glm::vec3 Velocity(const Object3D& object) const;
    void SetVelocity(Object3D& object, glm::vec3 velocity);
    glm::vec3 AngularVelocity(const Object3D& object) const;
    void SetAngularVelocity(Object3D& object, glm::vec3 velocity);
    void AddForce(Object3D& object, glm::vec3 force, ForceMode mode);
    void AddTorque(Object3D& object, glm::vec3 torque, ForceMode mode);
    glm::vec3 CenterOfMass(const Object3D& object) const;
    bool IsSleeping(const Object3D& object) const;
    void WakeUp(Object3D& object);
    // Time since the last step as a fraction of the step, for drawing.
    static float InterpolationFactor();
    // The pose `object` is drawn at, `factor` of the way from its pose before the last step to
    // the one after it: for a dynamic body with interpolation on that nothing has moved since.
    // False when it is drawn where its transform says.
    static bool DrawnPose(const Object3D& object, float factor, glm::vec3& position,
                          glm::quat& rotation);
    // Drawing (DrawnPoses): the drawn poses into the transforms, parents first, and the physics
    // poses back. False when they are in already.
    bool PutInDrawnPoses();
    void TakeOutDrawnPoses();

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(glm::vec3 gravity);
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool on) { _queriesHitTriggers = on; }
    void SetIgnoreLayerCollision(int a, int b, bool ignore);
    bool IgnoresLayerCollision(int a, int b) const;
    uint32_t CollisionMaskOf(int layer) const { return _layerMasks[layer]; }

    int Cast(glm::vec3 from, glm::vec3 to, LayerMask mask, std::span<RaycastHit> results);
    RaycastHit CastNearest(glm::vec3 from, glm::vec3 to, LayerMask mask);

    // For tests and benchmarks: the native world's counts.
    int NativeObjectCount() const;
    int NativeConstraintCount() const;

private:
    struct Pair {
        uint64_t A = 0;  // the lower id
        uint64_t B = 0;
        Object3D* ObjectA = nullptr;
        Object3D* ObjectB = nullptr;
        friend bool operator<(const Pair& x, const Pair& y) {
            return x.A != y.A ? x.A < y.A : x.B < y.B;
        }
        friend bool operator==(const Pair& x, const Pair& y) { return x.A == y.A && x.B == y.B; }
    };
    struct SavedPose {
        Ref<Transform> Of;
        glm::vec3 LocalPosition{0.0f};  // to put back
        glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 DrawnPosition{0.0f};  // in the world
        glm::quat DrawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct TriggerEvent {
        Ref<Collider> A;
        Ref<Collider> B;
        bool Enter = true;
    };

    void Rebuild(GameObject& object);
    void Build(GameObject& object, Rigidbody* body, Collider* collider);
    void Destroy(Object3D* object);
    void BuildJoint(Joint& joint);
    void DestroyJoint(Joint3D& joint);
    void UnlinkJointsOf(Object3D& object);
    void PreStep();
    void PostStep();
    void FindTriggerPairs();
    void DeliverTriggerEvents();
    void SortByDepth();
    void ApplyFilter(Object3D& object);

    std::unique_ptr<Native3D> _native;
    std::vector<std::unique_ptr<Object3D>> _objects;  // in creation order
    std::vector<Object3D*> _writeOrder;               // dynamic bodies, parents first
    bool _writeOrderDirty = false;
    std::vector<std::unique_ptr<Joint3D>> _joints;
    std::vector<Ref<GameObject>> _dirtyObjects;
    std::vector<Ref<Joint>> _dirtyJoints;
    std::vector<Pair> _pairs;     // touching after the last step, sorted
    std::vector<Pair> _newPairs;  // being gathered
    std::vector<TriggerEvent> _events;
    std::vector<SavedPose> _savedPoses;  // while the drawn poses are in
    bool _drawnPosesIn = false;
    uint64_t _nextId = 1;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    bool _queriesHitTriggers = true;
    uint32_t _layerMasks[32];
};

}  // namespace Engine::detail
