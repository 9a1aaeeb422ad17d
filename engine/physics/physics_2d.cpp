// Physics2D queries over the Box2D world.
#include "engine/physics/physics_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/world_2d.h"

namespace Engine {
namespace {

// Answers line, ray and point queries by letting Box2D find fixtures and sorting the accepted
// colliders into the caller's buffer. A query first syncs the world with the transforms; then a
// callback maps each fixture to its collider, Accepts filters it, and an insertion step keeps the
// best entries. Raycast and the single-result forms are reduced to the buffer forms of Linecast
// and OverlapPointAll. The two switches are shared by the whole program and read while a query
// runs.
bool g_startInColliders = true;
bool g_hitTriggers = true;

Collider2D* ColliderOf(const b2Fixture* fixture) {
    // Box2D offers the user data of a body only through a non-const accessor.
    auto* body = const_cast<b2Body*>(fixture->GetBody());
    // World2D::Add stored this pointer when it made the body.
    return reinterpret_cast<Collider2D*>(body->GetUserData().pointer);
}

// Asks the collider rather than the fixture, so a changed layer or trigger flag counts at once,
// without a shape rebuild.
bool Accepts(const Collider2D& collider, LayerMask mask) {
    return mask.Contains(collider.Layer()) && (g_hitTriggers || !collider.IsTrigger());
}

// Keeps the nearest hits, one per collider, sorted, in a fixed buffer.
class HitList {
public:
    explicit HitList(std::span<RaycastHit2D> buffer) : _buffer(buffer) {}
    int Count() const { return _count; }

    void Offer(Collider2D* collider, glm::vec2 point, glm::vec2 normal, float fraction,
               float length) {
        // A collider can be offered more than once, by several triangles of a polygon or by the
        // start test and then the ray. The nearer offer wins: an older, farther entry is taken out
        // and the new one inserted as if it were the first.
        for (int i = 0; i < _count; ++i) {
            if (_buffer[i].Collider.Get() == collider) {
                if (_buffer[i].Fraction <= fraction) {
                    return;
                }
                std::move(_buffer.begin() + i + 1, _buffer.begin() + _count, _buffer.begin() + i);
                --_count;
                break;
            }
        }
        if (_buffer.empty()) {
            return;
        }
        int at = _count;
        // The strict comparison puts a tie behind the entries already there.
        while (at > 0 && _buffer[at - 1].Fraction > fraction) {
            --at;
        }
        // The buffer is full of hits at least as near, so this one is dropped.
        if (at >= static_cast<int>(_buffer.size())) {
            return;
        }
        // In a full buffer the farthest entry is overwritten. With three slots holding 0.1, 0.4
        // and 0.9, a new 0.2 gets at = 1 and last = 2: 0.4 moves over 0.9, and 0.2 takes slot 1.
        const int last = std::min(_count, static_cast<int>(_buffer.size()) - 1);
        std::move_backward(_buffer.begin() + at, _buffer.begin() + last,
                           _buffer.begin() + last + 1);
        _buffer[at] = {Ref<Collider2D>(collider), point, normal, fraction * length, fraction};
        _count = std::min(_count + 1, static_cast<int>(_buffer.size()));
    }

    // Empties the slots beyond the hits, so stale entries never look like hits.
    void ClearRest() {
        for (size_t i = static_cast<size_t>(_count); i < _buffer.size(); ++i) {
            _buffer[i] = {};
        }
    }

private:
    std::span<RaycastHit2D> _buffer;
    int _count = 0;
};

class RayCallback final : public b2RayCastCallback {
public:
    RayCallback(HitList& hits, LayerMask mask, float length)
        : _hits(hits), _mask(mask), _length(length) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* collider = ColliderOf(fixture);
        if (collider != nullptr && Accepts(*collider, _mask)) {
            _hits.Offer(collider, {point.x, point.y}, {normal.x, normal.y}, fraction, _length);
        }
        return 1.0f;  // keep going: we want every hit, not the first
    }

private:
    HitList& _hits;
    LayerMask _mask;
    float _length;
};

template <class Visit>
class PointCallback final : public b2QueryCallback {
public:
    PointCallback(glm::vec2 point, Visit visit) : _point(point.x, point.y), _visit(visit) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // Box2D picks candidates by their bounding boxes, so a fixture reported here may still
        // miss the point.
        if (fixture->TestPoint(_point)) {
            _visit(*fixture);
        }
        // True continues the search; false would end it at this fixture and lose overlapping ones.
        return true;
    }

private:
    b2Vec2 _point;
    Visit _visit;
};

template <class Visit>
void QueryPoint(glm::vec2 point, Visit visit) {
    b2AABB box;
    // QueryAABB takes an area, so the point gets a margin of 1e-4 on each side; TestPoint then
    // checks the exact point.
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    PointCallback<Visit> callback(point, visit);
    detail::World2D::Get().Native().QueryAABB(&callback, box);
}

}  // namespace

bool Physics2D::QueriesStartInColliders() {
    return g_startInColliders;
}
void Physics2D::SetQueriesStartInColliders(bool on) {
    g_startInColliders = on;
}
bool Physics2D::QueriesHitTriggers() {
    return g_hitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool on) {
    g_hitTriggers = on;
}

int Physics2D::Linecast(glm::vec2 start, glm::vec2 end, LayerMask mask,
                        std::span<RaycastHit2D> results) {
    // Bodies follow their transforms only through a sync, so without this the query would see old
    // poses.
    detail::World2D::Get().Sync();
    HitList hits(results);
    const float length = glm::length(end - start);
    // A start inside a collider touches no surface, so its hit gets the unit vector against the
    // line as normal: (-1, 0) for a line from (0, 0) to (4, 0). A line without length gets a zero
    // normal instead of a division by zero.
    const glm::vec2 backwards = length > 0.0f ? (start - end) / length : glm::vec2(0.0f);
    // Box2D's ray cast does not report a shape that contains the start, so those colliders are
    // found by a point test and entered at fraction 0.
    if (g_startInColliders) {
        QueryPoint(start, [&](const b2Fixture& fixture) {
            Collider2D* collider = ColliderOf(&fixture);
            if (collider != nullptr && Accepts(*collider, mask)) {
                hits.Offer(collider, start, backwards, 0.0f, length);
            }
        });
    }
    // The ray cast needs two distinct points; without length, the point test above is the whole
    // query.
    if (length > 0.0f) {
        RayCallback callback(hits, mask, length);
        detail::World2D::Get().Native().RayCast(&callback, b2Vec2(start.x, start.y),
                                                b2Vec2(end.x, end.y));
    }
    hits.ClearRest();
    return hits.Count();
}

RaycastHit2D Physics2D::Linecast(glm::vec2 start, glm::vec2 end, LayerMask mask) {
    RaycastHit2D hit;
    // One slot keeps the nearest hit, and ClearRest leaves it in its default state when there is
    // none.
    Linecast(start, end, mask, std::span<RaycastHit2D>(&hit, 1));
    return hit;
}

int Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask,
                       std::span<RaycastHit2D> results) {
    const float length = glm::length(direction);
    // No direction can be derived from a zero vector, so this becomes a point test at the origin,
    // which finds something only while QueriesStartInColliders is on.
    if (length <= 0.0f) {
        return Linecast(origin, origin, mask, results);
    }
    // Box2D needs a finite ray; a million units is past any map.
    const float reach = std::isfinite(distance) ? distance : 1e6f;
    // Normalising makes the distance independent of the direction's length: direction (3, 4) and
    // distance 10 from the origin end at (6, 8).
    return Linecast(origin, origin + direction / length * reach, mask, results);
}

int Physics2D::OverlapPointAll(glm::vec2 point, LayerMask mask, std::span<Collider2D*> results) {
    detail::World2D::Get().Sync();
    int count = 0;
    QueryPoint(point, [&](const b2Fixture& fixture) {
        Collider2D* collider = ColliderOf(&fixture);
        if (collider == nullptr || !Accepts(*collider, mask)) {
            return;
        }
        const auto end = results.begin() + count;
        if (std::find(results.begin(), end, collider) != end) {
            return;  // another piece of the same polygon
        }
        const float z = collider->GetTransform().Position().z;
        int at = count;
        // Orders by rising z; colliders at the same z stay in the order Box2D reported them.
        while (at > 0 && results[at - 1]->GetTransform().Position().z > z) {
            --at;
        }
        // Reached with an empty buffer, or with a full one whose entries all have a z no larger
        // than this.
        if (at >= static_cast<int>(results.size())) {
            return;
        }
        // As in HitList::Offer, a full buffer loses its last entry, here the one with the largest
        // z.
        const int last = std::min(count, static_cast<int>(results.size()) - 1);
        std::move_backward(results.begin() + at, results.begin() + last,
                           results.begin() + last + 1);
        results[at] = collider;
        count = std::min(count + 1, static_cast<int>(results.size()));
    });
    // Slots from count on keep what the caller had in them, so only the first count may be read.
    return count;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, LayerMask mask) {
    Collider2D* found = nullptr;
    OverlapPointAll(point, mask, std::span<Collider2D*>(&found, 1));
    return found;
}

}  // namespace Engine
