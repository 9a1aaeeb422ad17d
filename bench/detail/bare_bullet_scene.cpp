// The physics bench's scene in bare Bullet: what the engine layer is measured against.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "detail/physics_scene.h"
#include "engine/physics/detail/world_3d.h"

namespace Bench {

// Owns the whole bare Bullet scene. The constructor fills it through Add, Step pushes the
// characters and advances the world, and the destructor empties the world before deleting it.
// Bullet keeps plain pointers to shapes, motion states and bodies, so the declaration order
// matters: members die in reverse, joints before bodies, bodies before their motion states, and
// the shapes outlast both. characters and bones only point into bodies.
struct BareBulletScene::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(100.0f, 0.5f, 100.0f)};
    // Bullet's height runs between the centres of the two caps, so the capsule stands 1.3 + 2 *
    // 0.35 = 2.0 tall, the height the engine scene sets.
    btCapsuleShape capsule{0.35f, 1.3f};
    btSphereShape bone{kBoneRadius};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> characters;
    std::vector<btRigidBody*> bones;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    // Builds a body and puts it in the world at once. Mass 0 makes it static in Bullet, and its
    // inertia then stays zero. The shape is shared between bodies and must outlive them.
    btRigidBody* Add(btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape.calculateLocalInertia(mass, inertia);
        }
        motions.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), &shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
};

BareBulletScene::BareBulletScene(BulletSetup setup) : _impl(new Impl) {
    Impl& s = *_impl;
    if (setup == BulletSetup::AsTheEngine) {
        Engine::detail::ConfigureNativeWorld(s.world, s.dispatcher);
    }
    // Set before any body is added, because addRigidBody hands the world's current gravity to each
    // dynamic body.
    s.world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // The box is given by half extents, so it is 1 thick and its top lies at y = 0.
    s.Add(s.groundShape, 0.0f, btVector3(0.0f, -0.5f, 0.0f));
    for (int i = 0; i < kCharacters; ++i) {
        const glm::vec3 p = CharacterStart(i);
        btRigidBody* body = s.Add(s.capsule, 1.0f, btVector3(p.x, p.y + 1.0f, p.z));
        // No turning about any axis: the capsule stays upright while its velocity is being set.
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setFriction(0.0f);
        s.characters.push_back(body);
    }
    for (int r = 0; r < kRagdolls; ++r) {
        const glm::vec3 base = RagdollBase(r);
        std::vector<btRigidBody*> own;
        for (const Bone& b : kSkeleton) {
            const glm::vec3 p = base + b.At;
            own.push_back(s.Add(s.bone, 2.0f, btVector3(p.x, p.y, p.z)));
            s.bones.push_back(own.back());
        }
        for (int i = 0; i < kBones; ++i) {
            const Bone& b = kSkeleton[static_cast<size_t>(i)];
            if (b.Parent < 0) {
                continue;
            }
            const glm::vec3 mid = (b.At + kSkeleton[static_cast<size_t>(b.Parent)].At) * 0.5f;
            // Bones start unrotated, so plain differences serve as local pivots. For bone 4 at x
            // 0.6 and its parent at 0.3 the middle is 0.45, giving pivots of -0.15 and 0.15.
            const btVector3 pivotA(mid.x - b.At.x, mid.y - b.At.y, mid.z - b.At.z);
            const glm::vec3 pa = kSkeleton[static_cast<size_t>(b.Parent)].At;
            const btVector3 pivotB(mid.x - pa.x, mid.y - pa.y, mid.z - pa.z);
            btRigidBody& a = *own[static_cast<size_t>(i)];
            btRigidBody& parent = *own[static_cast<size_t>(b.Parent)];
            if (b.Hinge) {
                auto hinge = std::make_unique<btHingeConstraint>(
                    a, parent, pivotA, pivotB, btVector3(0, 0, 1), btVector3(0, 0, 1));
                hinge->setLimit(-1.5f, 0.0f);
                s.joints.push_back(std::move(hinge));
            } else {
                btTransform fa(btQuaternion::getIdentity(), pivotA);
                btTransform fb(btQuaternion::getIdentity(), pivotB);
                auto cone = std::make_unique<btConeTwistConstraint>(a, parent, fa, fb);
                cone->setLimit(0.8f, 0.8f, 0.5f);
                s.joints.push_back(std::move(cone));
            }
            // The true switches off collisions between the two linked bones.
            s.world.addConstraint(s.joints.back().get(), true);
        }
    }
}

BareBulletScene::~BareBulletScene() {
    Impl& s = *_impl;
    // Joints leave first: a Bullet body must not be destroyed while a constraint still refers to
    // it.
    for (auto& j : s.joints) {
        s.world.removeConstraint(j.get());
    }
    for (auto& b : s.bodies) {
        s.world.removeRigidBody(b.get());
    }
    delete _impl;
}

void BareBulletScene::Step(int n) {
    Impl& s = *_impl;
    for (int i = 0; i < kCharacters; ++i) {
        btRigidBody& body = *s.characters[static_cast<size_t>(i)];
        const glm::vec3 v = CharacterVelocity(i, n);
        // On a mass of 1 this adds 30 * 0.02 = 0.6 units/s of fall per step, on top of gravity.
        body.applyCentralForce(btVector3(0.0f, -30.0f, 0.0f));
        // Only the horizontal speed is dictated; the vertical one is kept so that gravity and
        // ground contacts still decide it.
        body.setLinearVelocity(btVector3(v.x, body.getLinearVelocity().y(), v.z));
        body.activate();
    }
    for (btRigidBody* bone : s.bones) {
        bone->activate();  // the ragdolls stay active, as they are while they are in charge
    }
    // Zero substeps makes Bullet advance by exactly the time given, in one step, with no leftover
    // time carried over.
    s.world.stepSimulation(kStep, 0, kStep);
}

// The ground, 100 characters and 10 * 11 bones: 211.
int BareBulletScene::Bodies() const {
    return static_cast<int>(_impl->bodies.size());
}

int BareBulletScene::Joints() const {
    return static_cast<int>(_impl->joints.size());
}

}  // namespace Bench
