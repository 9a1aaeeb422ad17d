// World3D over Bullet (float build).
#include "engine/physics/detail/world_3d.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/message.h"
#include "engine/physics/detail/shape_pair_contacts.h"
#include "engine/physics/joints.h"

namespace Engine::detail {
namespace {

using VectorMath::IsFinite;

btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// The two libraries order a quaternion differently: Bullet's constructor takes x, y, z, w while
// glm's takes w first. The pair of converters below swaps the order by name, so neither may be
// replaced by a plain memory copy.
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// The pose a kinematic body is driven to; Bullet reads it at the start of every step.
class DrivenMotionState final : public btMotionState {
public:
    void getWorldTransform(btTransform& pose) const override { pose = Pose; }
    // Bullet writes here for moving dynamic bodies. PostStep does not read this copy; it takes the
    // pose from the body itself.
    void setWorldTransform(const btTransform& pose) override { Pose = pose; }
    btTransform Pose = btTransform::getIdentity();
};

// Layers as broadphase groups; static geometry never pairs with static geometry, and kinematic
// bodies only pair with others when a trigger is involved (they push nothing).
class LayerFilter final : public btOverlapFilterCallback {
public:
    // Both directions must agree: the group bit of one has to be in the mask of the other and the
    // reverse. A rigid body without a collider is added with group 0 and mask 0, so it fails here
    // and pairs with nothing.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (!oa->isStaticOrKinematicObject() || !ob->isStaticOrKinematicObject()) {
            return true;
        }
        if (oa->isStaticObject() && ob->isStaticObject()) {
            return false;
        }
        return !oa->hasContactResponse() || !ob->hasContactResponse();
    }
};

// Build stores the Object3D in the user pointer, which is what makes this cast valid. The record
// lives on the heap, so the pointer holds while _objects grows.
Object3D* OwnerOf(const btCollisionObject* object) {
    return static_cast<Object3D*>(object->getUserPointer());
}

bool IsTriggerObject(const btCollisionObject* object) {
    return !object->hasContactResponse();
}

}  // namespace

void ConfigureNativeWorld(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher) {
    RegisterShapePairContacts(dispatcher);
    // Static shapes get their bounds refreshed when they move, not every step.
    world.setForceUpdateAllAabbs(false);
}

// Member order matters here. World keeps pointers to the dispatcher, broadphase, solver and
// configuration, so they are declared before it: they are built first and destroyed after it.
struct Native3D {
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    LayerFilter Filter;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};
    // A buffer that FindTriggerPairs clears and refills for each swept trigger, so that a step
    // need not allocate one anew.
    std::vector<const btCollisionObject*> SweepHits;

    Native3D() {
        World.getPairCache()->setOverlapFilterCallback(&Filter);
        ConfigureNativeWorld(World, Dispatcher);
    }
    ~Native3D() {
        // Every object is gone by now; the constraints go with their joints.
    }
};

// The Bullet side of one Object3D. Body and Static exclude each other: Build fills Body for an
// object with a Rigidbody and Static for a lone collider. The body points at Motion and Shape, and
// a mesh shape points at Mesh, so the declaration order has the users destroyed before what they
// use.
struct NativeObject3D {
    std::unique_ptr<btTriangleIndexVertexArray> Mesh;
    std::unique_ptr<btCollisionShape> Shape;
    DrivenMotionState Motion;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCollisionObject> Static;
    // Where the object stood when the step began. FindTriggerPairs sweeps a fast trigger from here
    // to its pose after the step.
    btTransform SweepFrom = btTransform::getIdentity();
    bool InWorld = false;

    btCollisionObject* Get() const {
        return Body ? static_cast<btCollisionObject*>(Body.get()) : Static.get();
    }
};

struct NativeJoint3D {
    std::unique_ptr<btTypedConstraint> Constraint;
};

// Both destructors are defined here, after NativeObject3D and NativeJoint3D are complete, because
// destroying the owned native part needs the full type.
Object3D::~Object3D() = default;
Joint3D::~Joint3D() = default;

// Creates the world on first use and hands it to the current Runtime, which owns it from then on.
// The cast relies on the stage slot holding nothing but a World3D.
World3D& World3D::Get() {
    Runtime& runtime = Runtime::Current();
    if (runtime.PhysicsStage() == nullptr) {
        runtime.SetPhysicsStage(std::make_unique<World3D>());
    }
    return static_cast<World3D&>(*runtime.PhysicsStage());
}

// The counterpart of Get that creates nothing: it gives null when there is no current Runtime or
// when no world has been made on it yet.
World3D* World3D::TryGet() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? static_cast<World3D*>(runtime->PhysicsStage()) : nullptr;
}

World3D::World3D() : _native(std::make_unique<Native3D>()) {
    // With all 32 bits set, a layer starts out colliding with every layer, itself included.
    std::fill(std::begin(_layerMasks), std::end(_layerMasks), 0xffffffffu);
    _native->World.setGravity(ToBt(_gravity));
    _objects.reserve(64);
    _pairs.reserve(64);
    _newPairs.reserve(64);
    _events.reserve(16);
    _native->SweepHits.reserve(16);
}

World3D::~World3D() {
    // Joints go before objects because Bullet's constraints refer to the bodies. It also leaves
    // UnlinkJointsOf nothing to find when Destroy runs below, so no joint is marked for a rebuild
    // during teardown. The owners' pointers are cleared since the components can outlive this
    // world.
    while (!_joints.empty()) {
        Joint3D& joint = *_joints.back();
        DestroyJoint(joint);
        if (joint.Owner != nullptr) {
            joint.Owner->_joint = nullptr;
        }
        _joints.pop_back();
    }
    // Destroy erases the record from _objects, which is what ends this loop. Taking the last one
    // saves shifting the rest.
    while (!_objects.empty()) {
        Destroy(_objects.back().get());
    }
}

// ---- membership ----

void World3D::MarkDirty(GameObject& object) {
    // A second mark is dropped and the first keeps its place, so one object is rebuilt once per
    // pass however many of its components changed. The scan is linear in the number of waiting
    // objects.
    for (const Ref<GameObject>& dirty : _dirtyObjects) {
        if (dirty.Get() == &object) {
            return;
        }
    }
    _dirtyObjects.emplace_back(&object);
}

void World3D::MarkDirty(Joint& joint) {
    for (const Ref<Joint>& dirty : _dirtyJoints) {
        if (dirty.Get() == &joint) {
            return;
        }
    }
    _dirtyJoints.emplace_back(&joint);
}

void World3D::Detach(Rigidbody& body) {
    if (body._object != nullptr) {
        Destroy(body._object);
    }
    MarkDirty(body.GetGameObject());  // its collider stays, now static
}

void World3D::Detach(Collider& collider) {
    if (collider._object != nullptr) {
        // Read before Destroy, which frees the record. A lone static collider simply goes, but on
        // a rigid body the record is shared with the body, so the body leaves the world too and
        // has to be rebuilt by the next Sync.
        const bool onBody = collider._object->Body != nullptr;
        Destroy(collider._object);
        if (onBody) {
            MarkDirty(collider.GetGameObject());  // the body stays, without a shape
        }
    }
}

void World3D::Detach(Joint& joint) {
    if (joint._joint == nullptr) {
        return;
    }
    // The pointer is kept because _joint is cleared before the record is looked up. The constraint
    // has to leave the Bullet world before the erase frees the record that owns it.
    Joint3D* record = joint._joint;
    DestroyJoint(*record);
    joint._joint = nullptr;
    std::erase_if(_joints, [record](const auto& j) { return j.get() == record; });
}

// Objects are handled before joints in each pass, since BuildJoint needs both bodies to have their
// records. Joints that Destroy and Build mark during the first loop are thus picked up by the
// second loop of the same pass. The loops use indexes because marking may grow the vectors.
void World3D::Sync() {
    // Rebuilding can mark further objects (a body's joints); loop until settled.
    while (!_dirtyObjects.empty() || !_dirtyJoints.empty()) {
        // In the order they were marked, so that ids follow the scene's order of creation.
        for (size_t i = 0; i < _dirtyObjects.size(); ++i) {
            if (GameObject* go = _dirtyObjects[i].Get()) {
                Rebuild(*go);
            }
        }
        _dirtyObjects.clear();
        for (size_t i = 0; i < _dirtyJoints.size(); ++i) {
            if (Joint* j = _dirtyJoints[i].Get()) {
                BuildJoint(*j);
            }
        }
        _dirtyJoints.clear();
    }
}

// Works in two passes over the components, because the rigid body may come after its colliders in
// the list. The first pass removes the old records and picks the first active body; the second
// builds. With no active body, each enabled collider becomes a static object of its own; with one,
// a single record joins the body and its first enabled collider.
void World3D::Rebuild(GameObject& go) {
    Rigidbody* body = nullptr;
    Collider* first = nullptr;
    for (const auto& component : go.Components()) {
        if (component->DestroyRequested()) {
            continue;
        }
        if (auto* rb = dynamic_cast<Rigidbody*>(component.get())) {
            if (rb->_object != nullptr) {
                Destroy(rb->_object);
            }
            if (body == nullptr && rb->IsActiveAndEnabled()) {
                body = rb;
            }
        } else if (auto* c = dynamic_cast<Collider*>(component.get())) {
            // A body and its collider share one record. If the body came first, its Destroy has
            // already set this pointer to null, so the record is not destroyed twice.
            if (c->_object != nullptr) {
                Destroy(c->_object);
            }
        }
    }
    for (const auto& component : go.Components()) {
        auto* c = dynamic_cast<Collider*>(component.get());
        if (c == nullptr || component->DestroyRequested() || !c->IsActiveAndEnabled()) {
            continue;
        }
        if (body == nullptr) {
            Build(go, nullptr, c);
        } else if (first == nullptr) {
            first = c;
        } else {
            Log::Warning(
                detail::Message(
                    "[Physics]: '", go.Name(),
                    "' has more than one collider on its rigid body; only the first takes part"),
                &go);
        }
    }
    if (body != nullptr) {
        // The collider may be null here. The body is still built, with an empty shape, so that it
        // can fall and carry joints.
        Build(go, body, first);
    }
}

// Turns one collider, one body or a pair of them into a record with its Bullet object, then links
// and registers it. At least one of the two must be non-null, as PreStep takes the transform from
// one or the other. The early returns come before an id is used or a pointer is set, so a rejected
// object leaves no trace.
void World3D::Build(GameObject& go, Rigidbody* body, Collider* collider) {
    const Transform& t = go.GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    // Mirrored axes count by their size, because shape dimensions must be positive: a scale of
    // (-2, 1, 1) gives the same shape as (2, 1, 1).
    const glm::vec3 scale = glm::abs(t.LossyScale());
    if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(scale)) {
        Log::Error(
            detail::Message("[Physics]: '", go.Name(), "' has a pose that is not finite (position ",
                            VecText{position}, "); it is left out of the physics"),
            &go);
        return;
    }

    auto native = std::make_unique<NativeObject3D>();
    glm::vec3 center{0.0f};
    bool meshShape = false;
    if (collider != nullptr) {
        if (scale.x < 1e-6f || scale.y < 1e-6f || scale.z < 1e-6f) {
            Log::Error(detail::Message("[Physics]: collider of '", go.Name(), "' has a zero scale ",
                                       VecText{scale}, "; it is left out of the physics"),
                       &go);
            return;
        }
        ShapeDesc desc;
        collider->Describe(desc);
        // Bullet places a shape by its middle, so the collider's offset is scaled here and then
        // rotated into the pose. An offset of (0, 1, 0) with scale (1, 2, 1) becomes (0, 2, 0).
        center = collider->Center() * scale;
        switch (desc.Shape) {
            case ShapeDesc::Kind::Box:
                // Bullet takes half extents: a size of 2 on an axis scaled by 3 gives 2 * 3 * 0.5
                // = 3.
                native->Shape = std::make_unique<btBoxShape>(ToBt(desc.Size * scale * 0.5f));
                break;
            case ShapeDesc::Kind::Sphere:
                // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under
                // scale (1, 2, 3) becomes 1.5.
                native->Shape = std::make_unique<btSphereShape>(
                    desc.Radius * std::max({scale.x, scale.y, scale.z}));
                break;
            case ShapeDesc::Kind::Capsule: {
                const int axis = std::clamp(desc.Axis, 0, 2);
                // The thickness follows the larger scale of the two axes across the capsule, the
                // length the scale along it. Bullet's height is the distance between the cap
                // centres, so both caps are taken off. For radius 0.5, height 2, axis 1 and scale
                // (1, 3, 2): radius 0.5 * 2 = 1, height 2 * 3 = 6, middle 6 - 2 = 4. When the caps
                // use up the whole height, a sphere of that radius stands in.
                const float radius =
                    desc.Radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                const float height = desc.Height * scale[axis];
                const float middle = std::max(height - 2.0f * radius, 0.0f);
                if (middle <= 0.0f) {
                    native->Shape = std::make_unique<btSphereShape>(radius);
                } else if (axis == 0) {
                    native->Shape = std::make_unique<btCapsuleShapeX>(radius, middle);
                } else if (axis == 1) {
                    native->Shape = std::make_unique<btCapsuleShape>(radius, middle);
                } else {
                    native->Shape = std::make_unique<btCapsuleShapeZ>(radius, middle);
                }
                break;
            }
            case ShapeDesc::Kind::Mesh: {
                if (desc.Vertices == nullptr || desc.Indices == nullptr ||
                    desc.Indices->size() < 3) {
                    return;  // no mesh given yet: nothing to collide with
                }
                btIndexedMesh mesh;
                // The division drops an incomplete last triangle: 7 indices give 2 triangles.
                // Bullet keeps the two base pointers and copies nothing, so the index and vertex
                // arrays must stay alive and in place for as long as this shape exists.
                mesh.m_numTriangles = static_cast<int>(desc.Indices->size() / 3);
                mesh.m_triangleIndexBase =
                    reinterpret_cast<const unsigned char*>(desc.Indices->data());
                mesh.m_triangleIndexStride = 3 * sizeof(uint32_t);
                mesh.m_numVertices = static_cast<int>(desc.Vertices->size());
                mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(desc.Vertices->data());
                mesh.m_vertexStride = sizeof(glm::vec3);
                mesh.m_indexType = PHY_INTEGER;
                mesh.m_vertexType = PHY_FLOAT;
                native->Mesh = std::make_unique<btTriangleIndexVertexArray>();
                native->Mesh->addIndexedMesh(mesh, PHY_INTEGER);
                auto shape = std::make_unique<btBvhTriangleMeshShape>(native->Mesh.get(), true);
                // Scaling the shape leaves the borrowed vertex array untouched, since that memory
                // belongs to whoever described the mesh.
                shape->setLocalScaling(ToBt(scale));
                native->Shape = std::move(shape);
                meshShape = true;
                break;
            }
        }
    } else {
        // Bullet needs a shape on every body. The empty one has no extent, and the zero group
        // given further down keeps it out of pairs and casts.
        native->Shape = std::make_unique<btEmptyShape>();
    }

    auto object = std::make_unique<Object3D>();
    object->Body = body;
    object->Shape = collider;
    // Ids grow and are not reused, even when an object is rebuilt. Trigger pairs are put in order
    // by id, and a rebuilt object counts as a new one there.
    object->Id = _nextId++;
    object->Center = center;
    // These hold the transform's own position, not the shape's middle. PreStep compares the
    // transform with them to detect a move, and equal previous and current poses mean there is
    // nothing to interpolate yet.
    object->Position = object->PreviousPosition = position;
    object->Rotation = object->PreviousRotation = rotation;
    // Counts the ancestors, 0 for a root object. SortByDepth uses it to write parents before their
    // children.
    for (const Transform* p = t.Parent(); p != nullptr; p = p->Parent()) {
        ++object->Depth;
    }

    btTransform pose(ToBt(rotation), ToBt(position + rotation * center));
    btCollisionObject* co = nullptr;
    if (body != nullptr) {
        const bool kinematic = body->_isKinematic || meshShape;
        if (meshShape && !body->_isKinematic) {
            Log::Error(detail::Message("[Physics]: '", go.Name(),
                                       "' has a mesh collider on a dynamic body; a mesh cannot "
                                       "move by physics, the body stays kinematic"),
                       &go);
        }
        const float mass = kinematic ? 0.0f : body->_mass;
        // Bullet reads zero inertia as an inverse of zero, so a dynamic body without a collider
        // moves but does not turn under torque.
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (!kinematic && collider != nullptr) {
            native->Shape->calculateLocalInertia(mass, inertia);
        }
        // The pose goes in before the body is made, because btRigidBody's constructor reads its
        // starting transform from the motion state.
        native->Motion.Pose = pose;
        btRigidBody::btRigidBodyConstructionInfo info(mass, &native->Motion, native->Shape.get(),
                                                      inertia);
        native->Body = std::make_unique<btRigidBody>(info);
        native->Body->setWorldTransform(pose);
        native->Body->setInterpolationWorldTransform(pose);
        if (kinematic) {
            native->Body->setCollisionFlags(native->Body->getCollisionFlags() |
                                            btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body must not fall asleep: Bullet skips a pair when both sides are
            // inactive, and a sleeping trigger on such a body would stop noticing static
            // colliders.
            native->Body->setActivationState(DISABLE_DEACTIVATION);
        }
        co = native->Body.get();
    } else {
        native->Static = std::make_unique<btCollisionObject>();
        native->Static->setCollisionShape(native->Shape.get());
        native->Static->setWorldTransform(pose);
        native->Static->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        co = native->Static.get();
    }
    if (collider != nullptr && collider->_isTrigger) {
        // Bullet still finds contacts for such an object but pushes nothing. FindTriggerPairs
        // depends on those contacts.
        co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (collider != nullptr) {
        co->setFriction(collider->_friction);
    }
    co->setUserPointer(object.get());
    native->SweepFrom = pose;
    object->Native = std::move(native);

    Object3D* raw = object.get();
    _objects.push_back(std::move(object));
    // The back pointers are set before the object enters the world, since ApplyBodySettings below
    // finds the Bullet body through body->_object.
    if (body != nullptr) {
        body->_object = raw;
    }
    if (collider != nullptr) {
        collider->_object = raw;
    }
    const int layer = collider != nullptr ? collider->_layer : 0;
    // A layer becomes one bit: layer 3 gives group 8. The shift is unsigned so that layer 31
    // reaches the top bit; the int then looks negative, and Casts turns it back to unsigned before
    // testing it. The layer also indexes _layerMasks, so it has to lie within 0 to 31.
    const int group = collider != nullptr ? static_cast<int>(1u << layer) : 0;
    const int mask = collider != nullptr ? static_cast<int>(_layerMasks[layer]) : 0;
    if (raw->Native->Body) {
        _native->World.addRigidBody(raw->Native->Body.get(), group, mask);
        // Runs after addRigidBody, because that call gives a dynamic body the world's gravity
        // unless its flag forbids it. The body's own choice has to have the last word.
        ApplyBodySettings(*body);
        _writeOrderDirty = true;
    } else {
        _native->World.addCollisionObject(co, group, mask);
    }
    raw->Native->InWorld = true;
    // Bullet's sweep takes convex shapes, so a triangle mesh is excluded here. The cast to
    // btConvexShape in FindTriggerPairs relies on this test.
    raw->SweepsAsTrigger = body != nullptr && collider != nullptr && collider->_isTrigger &&
                           raw->Native->Shape->isConvex();
    // Joints that waited for this body.
    for (const auto& joint : _joints) {
        if (joint->Native == nullptr && joint->Owner != nullptr) {
            MarkDirty(*joint->Owner);
        }
    }
}

// Takes a record out of everything that points to it, and frees it last. Constraints go first
// because they refer to the body, then the world's entry, then the pairs and the components'
// pointers. After the final erase, the argument is dangling.
void World3D::Destroy(Object3D* object) {
    UnlinkJointsOf(*object);
    NativeObject3D& native = *object->Native;
    if (native.InWorld) {
        if (native.Body) {
            _native->World.removeRigidBody(native.Body.get());
        } else {
            _native->World.removeCollisionObject(native.Static.get());
        }
        native.InWorld = false;
    }
    // Pairs hold raw record pointers, so they cannot outlive the record. Dropping them here also
    // means that no exit event is raised for them, and a rebuilt object that still overlaps raises
    // a new enter under its new id.
    std::erase_if(_pairs, [id = object->Id](const Pair& p) { return p.A == id || p.B == id; });
    if (object->Body != nullptr) {
        object->Body->_object = nullptr;
        // _writeOrder still holds the raw pointer. The flag makes both of its readers sort afresh
        // before they use it.
        _writeOrderDirty = true;
    }
    if (object->Shape != nullptr) {
        object->Shape->_object = nullptr;
    }
    std::erase_if(_objects, [object](const auto& o) { return o.get() == object; });
}

// ---- joints ----

void World3D::BuildJoint(Joint& joint) {
    if (joint._joint != nullptr && joint._joint->Native != nullptr) {
        DestroyJoint(*joint._joint);
    }
    if (!joint.IsActiveAndEnabled()) {
        return;
    }
    if (joint._joint == nullptr) {
        auto record = std::make_unique<Joint3D>();
        record->Owner = &joint;
        joint._joint = record.get();
        _joints.push_back(std::move(record));
    }
    Joint3D& record = *joint._joint;
    auto* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.ConnectedBody();
    if (own == nullptr || own->_object == nullptr ||
        (other != nullptr && other->_object == nullptr)) {
        return;  // made once both bodies are in the world
    }
    btRigidBody& a = *own->_object->Native->Body;
    const Transform& t = joint.GetTransform();
    const glm::vec3 anchor = t.TransformPoint(joint.Anchor());
    const glm::vec3 axis = VectorMath::Normalized(t.TransformDirection(joint.Axis()));
    // A frame whose x runs along the axis (Bullet's twist axis); z is the hinge's turning axis.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 y = VectorMath::Normalized(glm::cross(helper, axis));
    const glm::vec3 z = glm::cross(axis, y);
    // btMatrix3x3 takes its numbers row by row, so the three axes are spelled out here as columns.
    btMatrix3x3 basis(axis.x, y.x, z.x, axis.y, y.y, z.y, axis.z, y.z, z.z);
    const btTransform world(basis, ToBt(anchor));
    // The frames are relative to Bullet's body poses, which sit at the shape's middle and not at
    // the transform's position. Using the transform instead would shift the anchor by the
    // collider's centre.
    const btTransform frameA = a.getWorldTransform().inverse() * world;
    btRigidBody* b = other != nullptr ? other->_object->Native->Body.get() : nullptr;
    const btTransform frameB = b != nullptr ? b->getWorldTransform().inverse() * world : world;

    auto native = std::make_unique<NativeJoint3D>();
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // The hinge turns about its frame's z: put the axis there.
        const btMatrix3x3 hingeBasis(y.x, z.x, axis.x, y.y, z.y, axis.y, y.z, z.z, axis.z);
        const btTransform hingeWorld(hingeBasis, ToBt(anchor));
        const btTransform ha = a.getWorldTransform().inverse() * hingeWorld;
        std::unique_ptr<btHingeConstraint> c;
        if (b != nullptr) {
            c = std::make_unique<btHingeConstraint>(a, *b, ha,
                                                    b->getWorldTransform().inverse() * hingeWorld);
        } else {
            // Without a connected body, this constructor ties the body to a fixed place in the
            // world.
            c = std::make_unique<btHingeConstraint>(a, ha);
        }
        if (hinge->UseLimits()) {
            c->setLimit(glm::radians(hinge->MinAngle()), glm::radians(hinge->MaxAngle()));
        }
        native->Constraint = std::move(c);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        std::unique_ptr<btConeTwistConstraint> c;
        if (b != nullptr) {
            c = std::make_unique<btConeTwistConstraint>(a, *b, frameA, frameB);
        } else {
            c = std::make_unique<btConeTwistConstraint>(a, frameA);
        }
        c->setLimit(glm::radians(cone->SwingSpan1()), glm::radians(cone->SwingSpan2()),
                    glm::radians(cone->TwistSpan()));
        native->Constraint = std::move(c);
    } else {
        return;
    }
    // The second argument turns off collisions between the two linked bodies, which often overlap
    // at the anchor.
    _native->World.addConstraint(native->Constraint.get(), true);
    record.Native = std::move(native);
    record.A = own->_object;
    record.B = other != nullptr ? other->_object : nullptr;
}

// Removes the constraint but keeps the record, so the joint can be built again later. The world
// holds a raw pointer, hence the removal before the reset. A second call finds Native null and
// does nothing harmful.
void World3D::DestroyJoint(Joint3D& joint) {
    if (joint.Native != nullptr) {
        _native->World.removeConstraint(joint.Native->Constraint.get());
        joint.Native.reset();
    }
    joint.A = nullptr;
    joint.B = nullptr;
}

void World3D::UnlinkJointsOf(Object3D& object) {
    for (const auto& joint : _joints) {
        if (joint->Native != nullptr && (joint->A == &object || joint->B == &object)) {
            DestroyJoint(*joint);
            if (joint->Owner != nullptr) {
                // Marked and not rebuilt at once, since the body is on its way out. The next Sync
                // makes the constraint again if both bodies are back by then.
                MarkDirty(*joint->Owner);
            }
        }
    }
}

// ---- in-place changes ----

void World3D::ApplyBodySettings(Rigidbody& body) {
    if (body._object == nullptr) {
        return;
    }
    btRigidBody& rb = *body._object->Native->Body;
    const uint8_t c = body._constraints;
    // A factor of 0 cancels movement along that world axis, and 1 leaves it free.
    rb.setLinearFactor(btVector3((c & FreezePositionX) ? 0.0f : 1.0f,
                                 (c & FreezePositionY) ? 0.0f : 1.0f,
                                 (c & FreezePositionZ) ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3((c & FreezeRotationX) ? 0.0f : 1.0f,
                                  (c & FreezeRotationY) ? 0.0f : 1.0f,
                                  (c & FreezeRotationZ) ? 0.0f : 1.0f));
    // Drag d per second scales velocity by exp(-d) a second, Bullet's damping by (1 - damping).
    rb.setDamping(1.0f - std::exp(-body._drag), 1.0f - std::exp(-body._angularDrag));
    if (body._useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(_gravity));
    } else {
        // The flag is needed besides the zero vector: without it, the next addRigidBody or world
        // gravity change would give the body the world's gravity again.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Kinematic bodies keep a mass of zero. A real mass here would clear Bullet's static flag and
    // let impulses work on them.
    if (!rb.isStaticOrKinematicObject()) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (body._object->Shape != nullptr) {
            rb.getCollisionShape()->calculateLocalInertia(body._mass, inertia);
        }
        rb.setMassProps(body._mass, inertia);
        rb.updateInertiaTensor();
    }
}

void World3D::ApplyKinematic(Rigidbody& body) {
    Object3D* object = body._object;
    if (object == nullptr) {
        return;
    }
    NativeObject3D& native = *object->Native;
    btRigidBody& rb = *native.Body;
    if (native.Mesh != nullptr) {
        return;  // a mesh body stays kinematic
    }
    // Both are read before the removal, which destroys the broadphase proxy that holds them. The
    // body leaves and re-enters the world because Bullet sorts it into its list of moving bodies
    // on entry.
    const int group = rb.getBroadphaseHandle()->m_collisionFilterGroup;
    const int mask = rb.getBroadphaseHandle()->m_collisionFilterMask;
    _native->World.removeRigidBody(&rb);
    if (body._isKinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rb.forceActivationState(DISABLE_DEACTIVATION);
        // From now on Bullet takes the pose from the motion state at each step. Starting from the
        // present pose prevents a jump to an older one.
        native.Motion.Pose = rb.getWorldTransform();
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The mass goes in before the body does: the world files a massless body as static.
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (object->Shape != nullptr) {
            rb.getCollisionShape()->calculateLocalInertia(body._mass, inertia);
        }
        rb.setMassProps(body._mass, inertia);
        // The forced variant is required: the plain setter refuses to leave DISABLE_DEACTIVATION,
        // and the body would then stay awake for good.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
    }
    _native->World.addRigidBody(&rb, group, mask);
    ApplyBodySettings(body);
    rb.updateInertiaTensor();
    _writeOrderDirty = true;
}

void World3D::ApplyTrigger(Collider& collider) {
    Object3D* object = collider._object;
    if (object == nullptr) {
        return;
    }
    btCollisionObject& co = *object->Native->Get();
    co.setFriction(collider._friction);
    int flags = co.getCollisionFlags();
    flags = collider._isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    co.setCollisionFlags(flags);
    // Out and in again, so the broadphase weighs its pairs anew (kinematic pairs need a trigger).
    btBroadphaseProxy* proxy = co.getBroadphaseHandle();
    const int group = proxy->m_collisionFilterGroup;
    const int mask = proxy->m_collisionFilterMask;
    if (auto* rb = object->Native->Body.get()) {
        _native->World.removeRigidBody(rb);
        _native->World.addRigidBody(rb, group, mask);
        ApplyBodySettings(*object->Body);
    } else {
        _native->World.removeCollisionObject(&co);
        _native->World.addCollisionObject(&co, group, mask);
    }
    object->SweepsAsTrigger =
        object->Body != nullptr && collider._isTrigger && object->Native->Shape->isConvex();
    // Wakes the object, so that a body which was asleep takes part with its new role at the next
    // step. For a kinematic body, the state that forbids sleep stays as it is.
    co.activate(true);
}

// ---- body state ----

glm::vec3 World3D::Velocity(const Object3D& object) const {
    return ToGlm(object.Native->Body->getLinearVelocity());
}

void World3D::SetVelocity(Object3D& object, glm::vec3 velocity) {
    btRigidBody& rb = *object.Native->Body;
    if (rb.isStaticOrKinematicObject()) {
        return;
    }
    rb.setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one is not moved, so the
    // change would wait unseen until something else woke it.
    rb.activate();
}

glm::vec3 World3D::AngularVelocity(const Object3D& object) const {
    return ToGlm(object.Native->Body->getAngularVelocity());
}

void World3D::SetAngularVelocity(Object3D& object, glm::vec3 velocity) {
    btRigidBody& rb = *object.Native->Body;
    if (rb.isStaticOrKinematicObject()) {
        return;
    }
    rb.setAngularVelocity(ToBt(velocity));
    rb.activate();
}

// Forces gather until the step and act over its length, while impulses change the velocity at
// once. The two modes that ignore mass multiply by it beforehand to cancel Bullet's division: an
// acceleration of 2 on a mass of 4 becomes a force of 8, and 8 / 4 = 2.
void World3D::AddForce(Object3D& object, glm::vec3 force, ForceMode mode) {
    btRigidBody& rb = *object.Native->Body;
    if (rb.isStaticOrKinematicObject()) {
        return;
    }
    const float mass = object.Body->Mass();
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(ToBt(force * mass));
            break;
    }
    rb.activate();
}

void World3D::AddTorque(Object3D& object, glm::vec3 torque, ForceMode mode) {
    btRigidBody& rb = *object.Native->Body;
    if (rb.isStaticOrKinematicObject()) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Bullet stores the inverse inertia, so inverting it again gives the tensor that turns
            // an angular acceleration into a torque. It is the turning counterpart of multiplying
            // by mass.
            rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            rb.applyTorqueImpulse(rb.getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
    }
    rb.activate();
}

glm::vec3 World3D::CenterOfMass(const Object3D& object) const {
    // The origin of the Bullet pose is the transform's position plus the rotated collider centre,
    // so it differs from the transform whenever the collider is off centre.
    return ToGlm(object.Native->Get()->getWorldTransform().getOrigin());
}

bool World3D::IsSleeping(const Object3D& object) const {
    return object.Native->Get()->getActivationState() == ISLAND_SLEEPING;
}

void World3D::WakeUp(Object3D& object) {
    object.Native->Get()->activate(true);
}

// Tells how far the frame's time lies past the last fixed step, as a share of one step. With steps
// of 0.02, FixedTime 1.0 and Time 1.015, it is 0.75. Without a positive step length it returns 1,
// the newest pose.
float World3D::InterpolationFactor() {
    const TimeState& time = Runtime::Current().GetTime();
    if (time.FixedDeltaTime <= 0.0) {
        return 1.0f;
    }
    return static_cast<float>(
        std::clamp((time.Time - time.FixedTime) / time.FixedDeltaTime, 0.0, 1.0));
}

bool World3D::DrawnPose(const Object3D& object, float factor, glm::vec3& position,
                        glm::quat& rotation) {
    const Rigidbody* body = object.Body;
    if (body == nullptr || body->Interpolation() == RigidbodyInterpolation::None ||
        object.Native->Body->isKinematicObject()) {
        return false;
    }
    if (object.PreviousPosition == object.Position && object.PreviousRotation == object.Rotation) {
        return false;  // at rest, or asleep
    }
    const Transform& t = body->GetTransform();
    // An exact comparison works because PostStep stores what the transform reads back after the
    // write, not the values it was given.
    if (t.Position() != object.Position || t.Rotation() != object.Rotation) {
        return false;  // moved by a script since the step: drawn where it was put
    }
    position = glm::mix(object.PreviousPosition, object.Position, factor);
    rotation = glm::slerp(object.PreviousRotation, object.Rotation, factor);
    return true;
}

// Moves interpolated bodies to the poses between two steps and remembers their real ones. The
// result is true for the call that put them in and false if they were in already, so a nested
// caller can tell that they are not its own to take out.
bool World3D::PutInDrawnPoses() {
    if (_drawnPosesIn) {
        return false;
    }
    _drawnPosesIn = true;
    _savedPoses.clear();
    if (_writeOrderDirty) {
        SortByDepth();
    }
    // Every pose is worked out before any moves: a body under another one moves with it.
    const float factor = InterpolationFactor();
    for (const Object3D* object : _writeOrder) {
        SavedPose saved;
        if (DrawnPose(*object, factor, saved.DrawnPosition, saved.DrawnRotation)) {
            Transform& t = object->Body->GetTransform();
            saved.Of = &t;
            saved.LocalPosition = t.LocalPosition();
            saved.LocalRotation = t.LocalRotation();
            _savedPoses.push_back(std::move(saved));
        }
    }
    // Setting a parent moves its children along, so a child's world pose is written after the
    // parent's and ends up right. _writeOrder gives that order.
    for (const SavedPose& saved : _savedPoses) {  // parents first
        Transform& t = *saved.Of.Get();
        t.SetPosition(saved.DrawnPosition);
        t.SetRotation(saved.DrawnRotation);
    }
    return true;
}

// Undoes PutInDrawnPoses from the last pose to the first. It restores the saved local values and
// does not work them out from world poses, where rounding could leave a small difference that
// PreStep would take for a teleport. It must run before the next step, or the drawn poses would
// count as moves.
void World3D::TakeOutDrawnPoses() {
    for (auto saved = _savedPoses.rbegin(); saved != _savedPoses.rend(); ++saved) {
        if (Transform* t = saved->Of.Get()) {
            t->RestoreLocalPose(saved->LocalPosition, saved->LocalRotation);
        }
    }
    _savedPoses.clear();
    _drawnPosesIn = false;
}

// ---- settings ----

void World3D::SetGravity(glm::vec3 gravity) {
    _gravity = gravity;
    _native->World.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes over sleeping bodies. Going through the settings reaches
    // those too and respects a body that has its gravity turned off.
    for (const auto& object : _objects) {
        if (object->Body != nullptr) {
            ApplyBodySettings(*object->Body);
        }
    }
}

void World3D::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error(detail::Message("[Physics]: layers ", a, " and ", b, ": a layer is 0 to 31"));
        return;
    }
    // Both masks change together, which keeps the table symmetric, so IgnoresLayerCollision can
    // read one side alone. For layers 2 and 5, bit 5 changes in mask 2 and bit 2 in mask 5. The
    // same layer twice touches a single bit.
    if (ignore) {
        _layerMasks[a] &= ~(1u << b);
        _layerMasks[b] &= ~(1u << a);
    } else {
        _layerMasks[a] |= 1u << b;
        _layerMasks[b] |= 1u << a;
    }
    // Each broadphase proxy carries its own copy of the mask from when it was added, so the table
    // alone would affect later objects and not the present ones.
    for (const auto& object : _objects) {
        ApplyFilter(*object);
    }
}

bool World3D::IgnoresLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (_layerMasks[a] & (1u << b)) == 0;
}

void World3D::ApplyFilter(Object3D& object) {
    // A body without a collider belongs to no layer and keeps its zero mask.
    if (object.Shape == nullptr) {
        return;
    }
    btCollisionObject* co = object.Native->Get();
    btBroadphaseProxy* proxy = co->getBroadphaseHandle();
    if (proxy == nullptr) {
        return;
    }
    proxy->m_collisionFilterMask = static_cast<int>(_layerMasks[object.Shape->_layer]);
    _native->World.getPairCache()->cleanProxyFromPairs(proxy, &_native->Dispatcher);
}

int World3D::NativeObjectCount() const {
    return _native->World.getNumCollisionObjects();
}

int World3D::NativeConstraintCount() const {
    return _native->World.getNumConstraints();
}

// ---- casts ----

namespace {

// Replaces Bullet's usual two-way filter in the ray callbacks. The caller's mask is tested against
// the object's layer bit alone, so the layer collision table has no say in casts.
bool Casts(const btBroadphaseProxy* proxy, uint32_t mask, bool hitTriggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) {
        return false;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || object->hasContactResponse();
}

struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), Mask(mask), Triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Casts(proxy, Mask, Triggers);
    }
    uint32_t Mask;
    bool Triggers;
};

// Keeps the nearest hits, one per collider, sorted, in the caller's buffer.
struct BufferRay final : btCollisionWorld::RayResultCallback {
    BufferRay(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
              std::span<RaycastHit> out)
        : From(from), To(to), Mask(mask), Triggers(triggers), Out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Casts(proxy, Mask, Triggers);
    }
    // Called by Bullet for hits in no fixed order. Each return of 1 leaves the ray at full length,
    // so that farther objects are still reported; returning the hit fraction would cut them off.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_collisionObject = r.m_collisionObject;  // marks the callback as having hit
        Object3D* owner = OwnerOf(r.m_collisionObject);
        if (owner == nullptr || owner->Shape == nullptr || Out.empty()) {
            return 1.0f;
        }
        const float fraction = r.m_hitFraction;
        const float length = (To - From).length();
        // One hit per collider: a mesh reports each triangle it crosses.
        for (int i = 0; i < Count; ++i) {
            if (Out[i].Collider.Get() == owner->Shape) {
                // A nearer or equal hit on the same collider stays. A farther one is removed, the
                // gap is closed, and the new hit is placed like any other.
                if (Out[i].Fraction <= fraction) {
                    return 1.0f;
                }
                for (int k = i; k + 1 < Count; ++k) {
                    Out[k] = std::move(Out[k + 1]);
                }
                --Count;
                break;
            }
        }
        int at = Count;
        // Finds the slot behind all hits that are as near or nearer. With two slots holding 0.2
        // and 0.6, a new 0.4 gets slot 1; nothing has to shift, 0.6 is overwritten and Count stays
        // at 2. With a third slot free, 0.6 would move there first.
        while (at > 0 && Out[at - 1].Fraction > fraction) {
            --at;
        }
        if (at >= static_cast<int>(Out.size())) {
            return 1.0f;  // full, and all nearer
        }
        const int last = std::min(Count, static_cast<int>(Out.size()) - 1);
        for (int k = last; k > at; --k) {
            Out[k] = std::move(Out[k - 1]);
        }
        Count = std::min(Count + 1, static_cast<int>(Out.size()));
        btVector3 normal = r.m_hitNormalLocal;
        // Some shapes report the normal in the object's own space; it then needs the object's
        // rotation, though not its position.
        if (!normalInWorld) {
            normal = r.m_collisionObject->getWorldTransform().getBasis() * normal;
        }
        RaycastHit& hit = Out[at];
        hit.Collider = owner->Shape;
        hit.Fraction = fraction;
        hit.Distance = fraction * length;
        hit.Point = ToGlm(From.lerp(To, fraction));
        hit.Normal = ToGlm(normal.normalized());
        return 1.0f;
    }
    btVector3 From;
    btVector3 To;
    uint32_t Mask;
    bool Triggers;
    std::span<RaycastHit> Out;
    int Count = 0;
};

// A line without length has no direction to cast along, and a value that is not finite would
// spread into the hit results, so both are refused before Bullet sees them.
bool CastableLine(glm::vec3 from, glm::vec3 to) {
    return IsFinite(from) && IsFinite(to) && glm::length(to - from) >= VectorMath::kTinyLength;
}

}  // namespace

int World3D::Cast(glm::vec3 from, glm::vec3 to, LayerMask mask, std::span<RaycastHit> results) {
    // The whole buffer is reset before anything can fail, so slots past the returned count hold
    // default hits and not those of an earlier cast.
    for (RaycastHit& hit : results) {
        hit = RaycastHit{};
    }
    // Builds what was marked since the last step, so a collider just added can be hit. It does not
    // look for transforms that moved; PreStep does that.
    Sync();
    if (!CastableLine(from, to)) {
        return 0;
    }
    BufferRay ray(ToBt(from), ToBt(to), mask.Value, _queriesHitTriggers, results);
    _native->World.rayTest(ray.From, ray.To, ray);
    return ray.Count;
}

RaycastHit World3D::CastNearest(glm::vec3 from, glm::vec3 to, LayerMask mask) {
    Sync();
    if (!CastableLine(from, to)) {
        return {};
    }
    NearestRay ray(ToBt(from), ToBt(to), mask.Value, _queriesHitTriggers);
    _native->World.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    RaycastHit hit;
    if (!ray.hasHit()) {
        return hit;
    }
    Object3D* owner = OwnerOf(ray.m_collisionObject);
    if (owner == nullptr || owner->Shape == nullptr) {
        return hit;
    }
    hit.Collider = owner->Shape;
    hit.Fraction = ray.m_closestHitFraction;
    // The fraction runs from 0 to 1 along the line: 0.25 on a line of length 10 is a distance of
    // 2.5.
    hit.Distance = ray.m_closestHitFraction * glm::length(to - from);
    hit.Point = ToGlm(ray.m_hitPointWorld);
    hit.Normal = ToGlm(ray.m_hitNormalWorld.normalized());
    return hit;
}

// ---- the step ----

void World3D::SortByDepth() {
    _writeOrder.clear();
    for (const auto& object : _objects) {
        if (object->Body != nullptr) {
            _writeOrder.push_back(object.get());
        }
    }
    // Parents come before their children, and the stable sort keeps bodies of equal depth in the
    // order they were built, so the write order is repeatable.
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const Object3D* a, const Object3D* b) { return a->Depth < b->Depth; });
    _writeOrderDirty = false;
}

// Carries poses from the transforms into Bullet before a step. An object whose transform still
// equals the stored pose is left alone; any other was moved from outside. Kinematic bodies get a
// target to travel to, while dynamic and static ones are placed there directly.
void World3D::PreStep() {
    for (const auto& owned : _objects) {
        Object3D& object = *owned;
        NativeObject3D& native = *object.Native;
        const Transform& t =
            object.Body != nullptr ? object.Body->GetTransform() : object.Shape->GetTransform();
        const glm::vec3 position = t.Position();
        const glm::quat rotation = t.Rotation();
        object.PreviousPosition = object.Position;
        object.PreviousRotation = object.Rotation;
        btCollisionObject* co = native.Get();
        native.SweepFrom = co->getWorldTransform();
        if (position == object.Position && rotation == object.Rotation) {
            continue;
        }
        if (!IsFinite(position) || !IsFinite(rotation)) {
            Log::Error(detail::Message("[Physics]: '", t.GetGameObject().Name(),
                                       "' was moved to a pose that is not finite (position ",
                                       VecText{position}, "); the physics keeps its last pose"),
                       &t.GetGameObject());
            // Position and Rotation keep their old values, so the error comes back at each step
            // until the transform is finite again.
            continue;
        }
        const btTransform pose(ToBt(rotation), ToBt(position + rotation * object.Center));
        if (native.Body && native.Body->isKinematicObject()) {
            // The Bullet pose itself is left for the step to change. SweepFrom thus stays at the
            // old place, and a kinematic trigger is swept along its whole move.
            native.Motion.Pose = pose;
        } else {
            co->setWorldTransform(pose);
            if (native.Body) {
                // Bullet keeps a second pose for its interpolation; it is moved as well so that
                // the two agree after a teleport.
                native.Body->setInterpolationWorldTransform(pose);
                native.Body->activate();
            } else {
                // Needed because the world no longer refreshes the bounds of unmoving objects by
                // itself.
                _native->World.updateSingleAabb(co);
            }
            native.SweepFrom = pose;  // a teleport is no sweep
        }
        // A teleport is drawn where it lands, not slid to.
        object.Position = object.PreviousPosition = position;
        object.Rotation = object.PreviousRotation = rotation;
    }
}

// Copies the simulated poses back into the transforms, parents first. Kinematic bodies are skipped
// because their transforms lead, and sleeping ones because their pose did not change.
void World3D::PostStep() {
    if (_writeOrderDirty) {
        SortByDepth();
    }
    for (Object3D* object : _writeOrder) {
        btRigidBody& rb = *object->Native->Body;
        if (rb.isKinematicObject() || rb.getActivationState() == ISLAND_SLEEPING) {
            continue;
        }
        const btTransform& pose = rb.getWorldTransform();
        const glm::quat rotation = ToGlm(pose.getRotation());
        // The reverse of the placement in Build: the rotated centre is taken off again. With
        // centre (0, 1, 0), no rotation and a body at height 3, the transform goes to height 2.
        const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * object->Center;
        Transform& t = object->Body->GetTransform();
        t.SetPosition(position);
        t.SetRotation(rotation);
        // What the transform holds after the write, so the next step sees no teleport.
        object->Position = t.Position();
        object->Rotation = t.Rotation();
    }
}

namespace {

// Gathers every object a swept trigger passes on its way.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const btCollisionObject* self, std::vector<const btCollisionObject*>& hits)
        : Self(self), Hits(hits) {}
    // Leaves out the trigger itself, which lies at the end of its own path. The base test then
    // applies the group and mask that FindTriggerPairs copies in.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != Self &&
               btCollisionWorld::ConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        if (result.m_hitCollisionObject != Self) {
            Hits.push_back(result.m_hitCollisionObject);
        }
        return m_closestHitFraction;  // stays 1: keep collecting
    }
    const btCollisionObject* Self;
    std::vector<const btCollisionObject*>& Hits;
};

}  // namespace

// Collects the pairs that touch now from contacts and sweeps, then compares them with the last
// step's pairs to make enter and exit events. It runs after the step, when the contacts are fresh
// and SweepFrom still holds the starting pose.
void World3D::FindTriggerPairs() {
    _newPairs.clear();
    auto add = [this](const btCollisionObject* a, const btCollisionObject* b) {
        Object3D* oa = OwnerOf(a);
        Object3D* ob = OwnerOf(b);
        if (oa == nullptr || ob == nullptr || oa == ob || oa->Shape == nullptr ||
            ob->Shape == nullptr) {
            return;
        }
        // The smaller id goes first, so a pair has one form whichever side reports it. Without
        // this, the same touch could show up twice or look like an exit and an enter.
        if (oa->Id > ob->Id) {
            std::swap(oa, ob);
        }
        _newPairs.push_back({oa->Id, ob->Id, oa, ob});
    };
    btCollisionDispatcher& dispatcher = _native->Dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!IsTriggerObject(a) && !IsTriggerObject(b)) {
            continue;
        }
        for (int p = 0; p < m->getNumContacts(); ++p) {
            // Bullet also keeps points for shapes that are close but still apart; those have a
            // positive distance. One point at or below zero is enough for a touch.
            if (m->getContactPoint(p).getDistance() <= 0.0f) {
                add(a, b);
                break;
            }
        }
    }
    // Fast triggers: what they passed between the two poses counts as touched in this step.
    for (const auto& owned : _objects) {
        Object3D& object = *owned;
        if (!object.SweepsAsTrigger) {
            continue;
        }
        const btCollisionObject* co = object.Native->Get();
        const btTransform& to = co->getWorldTransform();
        const btTransform& from = object.Native->SweepFrom;
        btVector3 centre;
        btScalar radius = 0.0f;
        co->getCollisionShape()->getBoundingSphere(centre, radius);
        // A short move is covered by the contacts at the end pose, so the costly sweep is left
        // out. With a bounding radius of 0.5, it starts for moves longer than 0.25.
        if ((to.getOrigin() - from.getOrigin()).length() <= radius * 0.5f) {
            continue;
        }
        auto& hits = _native->SweepHits;
        hits.clear();
        SweepCollector collector(co, hits);
        collector.m_collisionFilterGroup = co->getBroadphaseHandle()->m_collisionFilterGroup;
        collector.m_collisionFilterMask = co->getBroadphaseHandle()->m_collisionFilterMask;
        const auto* convex = static_cast<const btConvexShape*>(co->getCollisionShape());
        _native->World.convexSweepTest(convex, from, to, collector, 0.0f);
        for (const btCollisionObject* hit : hits) {
            add(co, hit);
        }
    }
    // The same pair can come from a contact and a sweep, or from several hits on one mesh. Sorting
    // brings the copies together for unique and gives the order that the merge below needs.
    std::sort(_newPairs.begin(), _newPairs.end());
    _newPairs.erase(std::unique(_newPairs.begin(), _newPairs.end()), _newPairs.end());

    _events.clear();
    auto event = [this](const Pair& p, bool enter) {
        // Events hold Refs, not record pointers, because a handler may remove objects while later
        // events still wait.
        _events.push_back(
            {Ref<Collider>(p.ObjectA->Shape), Ref<Collider>(p.ObjectB->Shape), enter});
    };
    size_t i = 0;
    size_t j = 0;
    // Walks both sorted lists side by side. With old pairs P, Q and new pairs Q, R in that order,
    // P is found in the old list alone and exits, Q is in both and raises nothing, and R is new
    // and enters.
    while (i < _pairs.size() || j < _newPairs.size()) {
        if (j == _newPairs.size() || (i < _pairs.size() && _pairs[i] < _newPairs[j])) {
            event(_pairs[i++], false);
        } else if (i == _pairs.size() || _newPairs[j] < _pairs[i]) {
            event(_newPairs[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    // The current pairs become the old ones for the next step, and the other vector keeps its
    // storage for reuse.
    std::swap(_pairs, _newPairs);
}

void World3D::DeliverTriggerEvents() {
    // Exits first, so that a collider leaving one trigger and entering another hears it in order.
    for (int pass = 0; pass < 2; ++pass) {
        const bool enter = pass == 1;
        for (size_t i = 0; i < _events.size(); ++i) {
            if (_events[i].Enter != enter) {
                continue;
            }
            Collider* a = _events[i].A.Get();
            Collider* b = _events[i].B.Get();
            // An earlier handler may have destroyed or detached a collider. A null Ref or a
            // missing record means it is out of the world, and the event is dropped for both
            // sides.
            if (a == nullptr || b == nullptr || a->_object == nullptr || b->_object == nullptr) {
                continue;
            }
            (enter ? a->_triggerEnter : a->_triggerExit).Execute(b);
            if (a->_object == nullptr || b->_object == nullptr) {
                continue;  // the first one's handler took one of them out
            }
            (enter ? b->_triggerEnter : b->_triggerExit).Execute(a);
        }
    }
    _events.clear();
}

// Runs one fixed step from start to end. Sync comes first so that Bullet sees the current objects,
// and the trigger handlers come last, when the transforms are written and the pair lists are
// finished, so a handler may mark or remove objects.
void World3D::RunStep(double deltaTime) {
    Sync();
    if (_objects.empty()) {
        return;
    }
    PreStep();
    // Zero substeps makes Bullet advance once by exactly deltaTime, without its own time
    // accumulator. The caller is the one that keeps the steps at a fixed length.
    _native->World.stepSimulation(static_cast<btScalar>(deltaTime), 0,
                                  static_cast<btScalar>(deltaTime));
    PostStep();
    FindTriggerPairs();
    DeliverTriggerEvents();
}

}  // namespace Engine::detail
