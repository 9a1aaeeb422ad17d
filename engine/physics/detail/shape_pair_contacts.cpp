// Capsule-box contacts in closed form, and Bullet's own sphere-box ones, which it leaves unused.
#include "engine/physics/detail/shape_pair_contacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>

namespace Engine::detail {
namespace {

// The point of segment a + t (b - a), t in [0, 1], nearest to the box |x| <= h, both in the box's
// frame. The squared distance is convex and quadratic between the parameters where the segment
// crosses a face plane, so each such piece is minimised exactly. Returns false when the segment
// reaches into the box; `t` is then a parameter inside it.
bool NearestOnSegment(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& t) {
    const btVector3 d = b - a;
    std::array<btScalar, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.0f;
    auto insert = [&cuts, &n](btScalar s) {
        int at = n++;
        for (; at > 0 && cuts[at - 1] > s; --at) {
            cuts[at] = cuts[at - 1];
        }
        cuts[at] = s;
    };
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            continue;
        }
        for (const btScalar plane : {-h[i], h[i]}) {
            const btScalar s = (plane - a[i]) / d[i];
            if (s > 0.0f && s < 1.0f) {
                insert(s);
            }
        }
    }
    cuts[n++] = 1.0f;
    btScalar best = SIMD_INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = cuts[k];
        const btScalar hi = cuts[k + 1];
        const btScalar mid = 0.5f * (lo + hi);
        // Which side of each slab the piece lies on, read at its middle.
        btScalar num = 0.0f;
        btScalar den = 0.0f;
        bool outside = false;
        btVector3 plane(0.0f, 0.0f, 0.0f);
        btVector3 active(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i) {
            const btScalar p = a[i] + d[i] * mid;
            if (p > h[i] || p < -h[i]) {
                plane[i] = p > h[i] ? h[i] : -h[i];
                active[i] = 1.0f;
                num += (a[i] - plane[i]) * d[i];
                den += d[i] * d[i];
                outside = true;
            }
        }
        if (!outside) {
            t = mid;
            return false;
        }
        const btScalar s = den > 0.0f ? std::clamp(-num / den, lo, hi) : lo;
        btScalar dist2 = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (active[i] != 0.0f) {
                const btScalar e = a[i] + d[i] * s - plane[i];
                dist2 += e * e;
            }
        }
        if (dist2 < best) {
            best = dist2;
            t = s;
        }
    }
    return true;
}

class CapsuleBoxContacts final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxContacts(const btCollisionAlgorithmConstructionInfo& info,
                       const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* box,
                       bool swapped)
        : btActivatingCollisionAlgorithm(info, capsule, box), _swapped(swapped) {
        const btCollisionObject* c = capsule->getCollisionObject();
        const btCollisionObject* b = box->getCollisionObject();
        if (m_dispatcher->needsCollision(c, b)) {
            _manifold = m_dispatcher->getNewManifold(c, b);
        }
    }
    ~CapsuleBoxContacts() override {
        if (_manifold != nullptr) {
            m_dispatcher->releaseManifold(_manifold);
        }
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* result) override {
        if (_manifold == nullptr) {
            return;
        }
        const btCollisionObjectWrapper* capsuleWrap = _swapped ? body1 : body0;
        const btCollisionObjectWrapper* boxWrap = _swapped ? body0 : body1;
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        result->setPersistentManifold(_manifold);

        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btTransform& capsulePose = capsuleWrap->getWorldTransform();
        btVector3 axis(0.0f, 0.0f, 0.0f);
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btVector3 centre = capsulePose.getOrigin();
        const btVector3 along = capsulePose.getBasis() * axis;
        // The capsule's core segment in the box's frame; the box without its rounded margin.
        const btVector3 a = boxPose.invXform(centre - along);
        const btVector3 b = boxPose.invXform(centre + along);
        const btVector3 h = box->getHalfExtentsWithoutMargin();
        const Reach reach{capsule->getRadius(), box->getMargin(),
                          _manifold->getContactBreakingThreshold()};

        btScalar t = 0.0f;
        if (NearestOnSegment(a, b, h, t)) {
            // Apart: the nearest point, and each end near enough, so that a capsule lying on a
            // face rests on two points.
            Touch(a.lerp(b, t), h, reach, boxPose, result);
            if (t > 0.0f) {
                Touch(a, h, reach, boxPose, result);
            }
            if (t < 1.0f) {
                Touch(b, h, reach, boxPose, result);
            }
        } else {
            Deep(a, b, h, reach, boxPose, result);
        }
        if (_manifold->getNumContacts() > 0) {
            result->refreshContactPoints();
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold != nullptr) {
            manifolds.push_back(_manifold);
        }
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override {
            void* memory =
                info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxContacts));
            return m_swapped ? new (memory) CapsuleBoxContacts(info, body1, body0, true)
                             : new (memory) CapsuleBoxContacts(info, body0, body1, false);
        }
    };

private:
    struct Reach {
        btScalar Radius;  // the capsule's
        btScalar Margin;  // the box's rounding
        btScalar Keep;    // contacts farther apart than this are dropped
    };

    // A contact for the core point p (box frame) that lies outside the box.
    static void Touch(const btVector3& p, const btVector3& h, const Reach& reach,
                      const btTransform& boxPose, btManifoldResult* result) {
        const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                          std::clamp(p.z(), -h.z(), h.z()));
        btVector3 normal = p - q;
        const btScalar length = normal.length();
        if (length <= SIMD_EPSILON) {
            return;
        }
        Report(q, normal / length, length, reach, boxPose, result);
    }

    // The core reaches into the box: push out through the face that needs the least travel,
    // measured at the core's deeper end, with a contact for each end.
    static void Deep(const btVector3& a, const btVector3& b, const btVector3& h, const Reach& reach,
                     const btTransform& boxPose, btManifoldResult* result) {
        int face = 0;
        btScalar sign = 1.0f;
        btScalar least = SIMD_INFINITY;
        for (int i = 0; i < 3; ++i) {
            for (const btScalar s : {-1.0f, 1.0f}) {
                const btScalar travel = h[i] - std::min(s * a[i], s * b[i]);
                if (travel < least) {
                    least = travel;
                    face = i;
                    sign = s;
                }
            }
        }
        btVector3 normal(0.0f, 0.0f, 0.0f);
        normal[face] = sign;
        for (const btVector3* end : {&a, &b}) {
            btVector3 q = *end;
            q[face] = sign * h[face];
            Report(q, normal, sign * (*end)[face] - h[face], reach, boxPose, result);
        }
    }

    // q on the core box, the normal out of the box there, and the core's distance from q along it
    // (negative inside).
    static void Report(const btVector3& q, const btVector3& normal, btScalar distance,
                       const Reach& reach, const btTransform& boxPose, btManifoldResult* result) {
        const btScalar depth = distance - reach.Radius - reach.Margin;
        if (depth > reach.Keep) {
            return;
        }
        const btVector3 onBox = q + normal * reach.Margin;
        result->addContactPoint(boxPose.getBasis() * normal, boxPose(onBox), depth);
    }

    btPersistentManifold* _manifold = nullptr;
    bool _swapped;
};

}  // namespace

void RegisterShapePairContacts(btCollisionDispatcher& dispatcher) {
    static btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    static btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    static CapsuleBoxContacts::CreateFunc capsuleBox(false);
    static CapsuleBoxContacts::CreateFunc boxCapsule(true);
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           &boxCapsule);
}

}  // namespace Engine::detail
