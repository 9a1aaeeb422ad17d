// World2D over Box2D.
#include "engine/physics/detail/world_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"

namespace Engine::detail {
namespace {

// Pieces smaller than this are dropped: Box2D refuses degenerate polygons.
constexpr float kMinArea = 1e-8f;

// Turns the pieces from Collider2D::BuildShape into fixtures on one body. A Box2D body has a
// position and an angle but no scale, so the scale is baked into the vertices here.
class FixtureSink final : public ShapeSink {
public:
    FixtureSink(b2Body& body, glm::vec2 scale, uint16_t category, bool trigger)
        : _body(body), _scale(scale), _category(category), _trigger(trigger) {}

    void AddCircle(glm::vec2 centre, float radius) override {
        b2CircleShape shape;
        const glm::vec2 c = centre * _scale;
        shape.m_p.Set(c.x, c.y);
        // Radius 0.5 under scale (2, -3) becomes 1.5; the absolute values keep the radius of a
        // mirrored object positive.
        shape.m_radius = radius * std::max(std::abs(_scale.x), std::abs(_scale.y));
        if (shape.m_radius > 0.0f) {
            Attach(shape);
        }
    }

    void AddConvex(std::span<const glm::vec2> points) override {
        // The upper limit also guards the fixed array below, which holds b2_maxPolygonVertices
        // points.
        if (points.size() < 3 || points.size() > b2_maxPolygonVertices) {
            return;
        }
        b2Vec2 vertices[b2_maxPolygonVertices];
        float twiceArea = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            const glm::vec2 p = points[i] * _scale;
            vertices[i].Set(p.x, p.y);
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const b2Vec2& a = vertices[i];
            const b2Vec2& b = vertices[(i + 1) % points.size()];
            // Shoelace sum: a unit square at the origin adds up to 2, so its area is 1. The sign
            // flips with the winding, or with one negative scale, which is why the test below
            // takes the absolute value.
            twiceArea += a.x * b.y - b.x * a.y;
        }
        if (std::abs(twiceArea) * 0.5f < kMinArea) {
            return;
        }
        // Box2D welds points closer than this and cannot build a hull from what is left.
        for (size_t i = 0; i < points.size(); ++i) {
            if (b2Distance(vertices[i], vertices[(i + 1) % points.size()]) < b2_linearSlop) {
                return;
            }
        }
        b2PolygonShape shape;
        // Set computes its own hull in counter-clockwise order, so a mirrored or clockwise piece
        // needs no reversal first.
        shape.Set(vertices, static_cast<int32>(points.size()));
        Attach(shape);
    }

private:
    void Attach(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = _trigger;
        def.filter.categoryBits = _category;
        // CreateFixture clones the shape, so the caller's local one may go out of scope
        // afterwards.
        _body.CreateFixture(&def);
    }

    b2Body& _body;
    glm::vec2 _scale;
    uint16_t _category;
    bool _trigger;
};

// Angle in radians, from -pi to pi. A quarter turn about z has w = z = 0.7071, which gives
// atan2(1, 0) = pi / 2.
float AngleAboutZ(const glm::quat& q) {
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

}  // namespace

World2D& World2D::Get() {
    static World2D world;
    return world;
}

World2D::World2D() : _world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {}

World2D::~World2D() {
    // A collider that outlives the world must not keep a pointer to a body that dies with it.
    for (Collider2D* collider : _colliders) {
        collider->_body = nullptr;
    }
}

void World2D::Add(Collider2D& collider) {
    if (collider._body != nullptr) {
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    // The way back from a fixture to its collider: the queries read this pointer in ColliderOf.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider._body = _world->CreateBody(&def);
    collider._shapeDirty = true;
    // A new body starts at the origin: a collider enabled again must be moved back even when
    // its transform kept the place it had when it was disabled.
    collider._bodyPosition = glm::vec2(std::numeric_limits<float>::quiet_NaN());
    // The list does not own the collider, whose destructor calls Remove to take the pointer out
    // again.
    _colliders.push_back(&collider);
}

void World2D::Remove(Collider2D& collider) {
    if (collider._body == nullptr) {
        return;
    }
    // Destroys the body's fixtures along with it.
    _world->DestroyBody(collider._body);
    collider._body = nullptr;
    std::erase(_colliders, &collider);
}

bool World2D::SyncOne(Collider2D& collider) {
    b2Body* body = collider._body;
    if (body == nullptr) {
        return false;
    }
    const Transform& transform = collider.GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::vec3 lossy = transform.LossyScale();
    const glm::vec2 scale(lossy.x, lossy.y);
    const float angle = AngleAboutZ(transform.Rotation());
    // Fixtures hold scaled vertices, so a new scale forces a rebuild, while a move or a turn only
    // needs the SetTransform below.
    if (collider._shapeDirty || scale != collider._bodyScale) {
        // Destroying a fixture unlinks it, so the head of the list is read afresh until none is
        // left.
        while (b2Fixture* fixture = body->GetFixtureList()) {
            body->DestroyFixture(fixture);
        }
        // Box2D filters on 16 category bits; the layer number itself is checked in the
        // queries, so all 32 layers work.
        FixtureSink sink(*body, scale, 1, collider._isTrigger);
        collider.BuildShape(sink);
        collider._shapeDirty = false;
        collider._bodyScale = scale;
    }
    const glm::vec2 p(position.x, position.y);
    // After Add the stored position is NaN, which is unequal to everything, so the first sync
    // places the body whatever the pose.
    if (p != collider._bodyPosition || angle != collider._bodyAngle) {
        body->SetTransform(b2Vec2(p.x, p.y), angle);
        collider._bodyPosition = p;
        collider._bodyAngle = angle;
    }
    return true;
}

// Polls every collider's transform; one that has not changed since the last sync costs comparisons
// but no Box2D call.
void World2D::Sync() {
    for (Collider2D* collider : _colliders) {
        SyncOne(*collider);
    }
}

}  // namespace Engine::detail
